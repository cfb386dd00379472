/*
 * Shows a single settings page as a plain dialog and derives the bitmap, GDS and DXF import option
 * dialogs from it. The simple ones just supply a table of controls, which CSettingsPage turns into
 * widgets and stores on OK. The DXF dialog also has two lists outside that table, for a scale and
 * a unit kept together as one text, so it loads them in its constructor and stores them after the
 * base class has accepted.
 */
#include "io/ui/settings_dialog.hpp"

#include "foundation/files/file_services.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "io/options/option_setting_texts.hpp"
#include "job/settings/settings_fields.hpp"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

namespace kv {

namespace {

using enum PageControlKind;

// The flag is inverted by setWhen 0: the bit set selects button 0, "Darker", and the bit clear
// selects button 1, "Lighter". The single text of the number edit is shown behind the field as its
// unit.
std::vector<PAGE_CONTROL> BitmapControls() {
    return {
        {kRadio,
         "copperPixels",
         "Treat as copper pixels that are:",
         {"&Darker", "&Lighter"},
         settings::kBitmapCopperFlags.offset,
         settings::kBitmapCopperIsDarker,
         0},
        {.kind = kNumberEdit,
         .name = "whiteStartsAt",
         .title = "&White starts at:",
         .texts = {"% intensity"},
         .offset = settings::kBitmapWhiteThreshold.offset,
         .low = 0,
         .high = 100},
    };
}

// Without a mask a check takes the whole byte at its offset, so a nonzero byte shows as checked.
std::vector<PAGE_CONTROL> GdsControls() {
    return {
        {kCheck, "groupPolygons", "", {"&Group polygons"}, settings::kGdsGroupPolygons.offset},
        {kCheck,
         "preserveLayers",
         "",
         {"Preserve &layer numbers"},
         settings::kGdsPreserveLayers.offset},
    };
}

std::vector<PAGE_CONTROL> DxfImportControls() {
    return {
        {kCheck,
         "overrideUnits",
         "",
         {"&Override units from file"},
         settings::kDxfOverrideUnits.offset},
        {kCheck,
         "sketchPolylines",
         "",
         {"&Sketch polylines"},
         settings::kDxfSketchPolylines.offset},
    };
}

// A drop-down list of the entries, the one equal to the text chosen, else
// the first.
QComboBox* DxfUnitsList(const QString& name, const QStringList& entries, const QString& chosen) {
    auto* list = new QComboBox;
    list->setObjectName(name);
    list->addItems(entries);
    // indexOf gives -1 for a text that is not in the list, and max raises that to 0, the first
    // entry.
    list->setCurrentIndex(std::max<int>(0, static_cast<int>(entries.indexOf(chosen))));
    return list;
}

} // namespace

CSettingsDialog::CSettingsDialog(const char* title, CAM_SETTINGS& settings,
                                 std::vector<PAGE_CONTROL> controls, QWidget* parent)
    : CSettingsDialog(title, new CSettingsPage(title, settings, std::move(controls)), parent) {}

CSettingsDialog::CSettingsDialog(const char* title, CSettingsPage* page, QWidget* parent)
    : QDialog(parent), page_(page) {
    setWindowTitle(QString::fromUtf8(title));
    auto* layout = new QVBoxLayout(this);
    // The page was made without a parent; adding it to the layout makes it a child of the dialog,
    // which then deletes it.
    layout->addWidget(page_);
    layout->addWidget(MakeDialogOkCancel(*this));
    // The page is fully constructed by now, so overrides of a derived page take effect in this
    // call.
    page_->OnInitDialog();
}

// The page stores only after its controls have been read without complaint. Otherwise the dialog
// stays open and nothing is written.
void CSettingsDialog::accept() {
    if (page_->ReadControls()) {
        page_->OnOK();
        QDialog::accept();
    }
}

CImportBitmapOptions::CImportBitmapOptions(CAM_SETTINGS& settings, QWidget* parent)
    : CSettingsDialog("Import Bitmap Options", settings, BitmapControls(), parent) {}

CImportGDSOptions::CImportGDSOptions(CAM_SETTINGS& settings, QWidget* parent)
    : CSettingsDialog("Import GDS-TXT Options", settings, GdsControls(), parent) {
    // The page's layout already ends in a stretch, so the label sits at the bottom, below the free
    // space.
    Page().layout()->addWidget(
        new QLabel(QStringLiteral("(CCW polygons will be considered holes)")));
}

CImportDXFOptions::CImportDXFOptions(CAM_SETTINGS& settings, QWidget* parent)
    : CSettingsDialog("Import DXF Options", settings, DxfImportControls(), parent),
      settings_(settings) {
    // The text splits at its first blank: scale, then unit; without a blank
    // it is all unit.
    const QString text = QString::fromStdString(GetImportDXFUnits(settings));
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    // "0.1 mm" gives "0.1" and "mm", while "mm" alone gives an empty scale, which matches no entry
    // and so shows "1".
    const QString scale = blank < 0 ? QString() : text.left(blank);
    const QString unit = blank < 0 ? text : text.mid(blank + 1);
    scale_ = DxfUnitsList(QStringLiteral("scale"), {"1", "0.1", "10"}, scale);
    unit_ = DxfUnitsList(QStringLiteral("unit"), {"inch", "mm", "mil", "cm", "micron"}, unit);
    auto* group = new QGroupBox;
    auto* row = new QHBoxLayout(group);
    row->addWidget(scale_);
    row->addWidget(unit_);
    auto* layout = static_cast<QVBoxLayout*>(Page().layout());
    // Index 0 puts the lists above the check boxes that the page made from its table.
    layout->insertWidget(0, group);
    layout->addWidget(new QLabel(QStringLiteral("(to show lines with square ends and sketched)")));
}

void CImportDXFOptions::accept() {
    CSettingsDialog::accept();
    // The base class returns without accepting when the page refuses its input; nothing is
    // recorded or stored then.
    if (result() != Accepted) {
        return;
    }
    // One blank joins the parts, the form that the constructor splits again: "10" and "mil" become
    // "10 mil".
    const std::string units = (scale_->currentText() + ' ' + unit_->currentText()).toStdString();
    FileService().RecordMacroStatementCode(kMacroImportDxfUnits, {units});
    SetImportDXFUnits(settings_, units);
    // Read from the settings rather than from the check box, which works because the page has
    // already stored it in the base accept().
    const bool override = settings_.Get(settings::kDxfOverrideUnits) != 0;
    FileService().RecordMacroStatementCode(kMacroImportDxfOverrideUnits, {override});
}

} // namespace kv
