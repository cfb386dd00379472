/*
 * Builds the tabbed Gerber export options from pages that load the CAM settings and export options
 * when constructed and write them back in OnOK. Pages that depend on the file format hold a
 * pointer to the format page and ask it whether X2 is chosen, which locks their controls. The MDA
 * variant has no format page and swaps the RS274-X and polygon pages for its own. When the sheet
 * is accepted, macro statements are recorded from the stored values, so the pages must have stored
 * before anything is recorded.
 */
#include "io/ui/gerber_export_sheet.hpp"

#include "foundation/files/file_services.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "io/gerber/write/mda_writer.hpp"
#include "io/options/option_setting_texts.hpp"
#include "io/ui/gerber_format_page.hpp"
#include "io/ui/mda_options_page.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <span>
#include <string>

namespace kv {

namespace {

using enum PageControlKind;

// All rows are bits of a single settings field. CPolygonsPage writes to that field as well, so
// each writer may change only its own bits.
std::vector<PAGE_CONTROL> FieldControls() {
    const std::size_t flags = settings::kGerberOutputFlags.offset;
    return {
        {kCheck, "bothXY", "", {"&Both X and Y in each block"}, flags, 0x01},
        {kCheck, "g54", "", {"G&54 before tool select (e.g. G54D10)"}, flags, 0x08},
        {kCheck, "twoDigits", "", {"&2-digit D and G fields"}, flags, 0x10},
        {kCheck, "dEachBlock", "", {"&D field in each block"}, flags, 0x02},
        {kCheck, "newLine", "", {"Each block in new &line"}, flags, 0x04},
        {kCheck, "omitG74", "", {"Omit G&74/G75 (only relevant for Basic Gerber)"}, flags, 0x40},
        {kCheck, "endMove", "", {"&X0Y0D02 before end of plot (M02)"}, flags, 0x80, 0},
    };
}

// Where the flash drop-down goes among the Fields page's rows.
constexpr int kFlashRow = 5;

// "Fields": the writer's output bits and the flash style of the options.
class CExportFields : public CX2LockedPage {
public:
    // The flash style is edited in flash_, a copy, and reaches the options only in OnOK. It is not
    // a row of FieldControls because it lives in the export options, not in the CAM settings.
    CExportFields(CAM_SETTINGS& settings, EXPORT_OPTIONS& options,
                  const CGerberFileFormat* fileFormat)
        : CX2LockedPage("Fields", settings, FieldControls(), fileFormat), options_(options),
          flash_(options.flashStyle) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("&Flash:"));
        combo_ = new QComboBox;
        combo_->setObjectName(QStringLiteral("flash"));
        // The position in this list is cast straight to GerberFlashStyle, so the order must follow
        // that enumeration's values.
        for (const char* text : {"D3*", "D2*D3*", "D2*G55D3*", "D3*D3*"}) {
            combo_->addItem(QString::fromUtf8(text));
        }
        label->setBuddy(combo_);
        row->addWidget(label);
        row->addWidget(combo_);
        // With one layout row per check box, row 5 puts the drop-down after "Each block in new
        // line" and before "Omit G74/G75".
        PageLayout(*this).insertLayout(kFlashRow, row);
    }

    void OnOK() override {
        CX2LockedPage::OnOK();
        options_.flashStyle = static_cast<GerberFlashStyle>(flash_);
    }

protected:
    void DoDataExchange(DialogExchange& exchange) override {
        CX2LockedPage::DoDataExchange(exchange);
        int index = flash_;
        DDX_CBIndex(exchange, *combo_, index);
        // A combo box without a selection has index -1; the last valid style is then kept, so OnOK
        // never casts a negative number.
        flash_ = index >= 0 ? index : flash_;
    }

private:
    EXPORT_OPTIONS& options_;
    int flash_;
    QComboBox* combo_ = nullptr;
};

// The rows are spread over two settings fields, so a new row must pair its bit with the right
// offset.
std::vector<PAGE_CONTROL> ExtendedOptionControls() {
    const std::size_t options = settings::kGerberExportOptions.offset;
    const std::size_t options2 = settings::kGerberExportOptions2.offset;
    return {
        {kCheck,
         "thermal",
         "",
         {"Output &Thermal primitive (7)"},
         options,
         settings::kThermalPrimitiveBit},
        {kCheck,
         "stepRepeat",
         "",
         {"Output Step &And Repeat codes (SR)"},
         options,
         settings::kStepRepeatCodesBit},
        {kCheck,
         "timeStamp",
         "",
         {"Output time stamp &header"},
         options,
         settings::kTimeStampHeaderBit},
        {kCheck, "layerName", "", {"Output LN (La&yer Name)"}, options2, settings::kLayerNameBit},
        {kRadio,
         "negative",
         "Negative layer is \"IPNEG\" followed by:",
         {"LP&D", "LP&C"},
         options,
         settings::kNegativePolarityBit},
        {kCheck,
         "outline",
         "",
         {"Output rotated and complex shapes as outline"},
         options2,
         settings::kShapesAsOutlineBit},
    };
}

// "RS274-X Options": kept as stored while X2 is chosen.
class CExtendedOptions : public CX2LockedPage {
public:
    CExtendedOptions(CAM_SETTINGS& settings, const CGerberFileFormat* fileFormat)
        : CX2LockedPage("RS274-X Options", settings, ExtendedOptionControls(), fileFormat) {}

    // The Fields and Polygons pages call the base store in either case; this one skips it under
    // X2. X2Chosen asks the format page, not the stored setting, so it does not matter which of
    // the two pages handles OK first.
    void OnOK() override {
        if (!X2Chosen()) {
            CX2LockedPage::OnOK();
        }
    }
};

// The values are also the indexes into buttons_, which DDX_Radio reads and sets.
enum PolygonMethod : int { kFillWithTraces, kHolesInScratch, kStripsForHoles };

std::vector<PAGE_CONTROL> PolygonControls() {
    return {
        {kIntEdit, "fillDCode", "D", {}, settings::kPolygonFillDCode.offset, 0, 1, true, 10, 99999},
    };
}

// "Polygons": fill with traces, or G36/G37 with holes in a scratch layer or
// cut into strips; the fill D code is stored whatever the choice.
class CPolygonsPage : public CX2LockedPage {
public:
    CPolygonsPage(CAM_SETTINGS& settings, const CGerberFileFormat* fileFormat)
        : CX2LockedPage("Polygons", settings, PolygonControls(), fileFormat),
          method_(MethodOf(settings)) {
        QVBoxLayout& layout = PageLayout(*this);
        const char* fill[] = {"&Fill with traces"};
        const char* g36[] = {"Put holes in &scratch layer",
                             "&Decompose into strips if holes exist"};
        // The two groups share one array: the first takes button 0 and the second takes buttons 1
        // and 2, which keeps the indexes equal to PolygonMethod.
        layout.insertWidget(0, MakeRadioGroup("", "fill", fill, std::span(buttons_).first(1)));
        layout.insertWidget(
            1, MakeRadioGroup("Use G36 / G37", "g36", g36, std::span(buttons_).subspan(1)));
        // One choice across the two groups.
        auto* exclusive = new QButtonGroup(this);
        // Qt makes radio buttons exclusive by themselves only among those with the same parent.
        // Without this group, one button in each box could be checked at once.
        for (QRadioButton* button : buttons_) {
            exclusive->addButton(button);
        }
        // The D-code chooser is not available yet.
        auto* browse = new QPushButton(QStringLiteral("<--- &Browse..."));
        browse->setObjectName(QStringLiteral("browse"));
        browse->setEnabled(false);
        // Rows 0 and 1 are the radio groups and row 2 is the D code edit, so row 3 lies directly
        // below the edit.
        layout.insertWidget(3, browse);
        for (const char* note :
             {"Holes cannot be represented in Gerber polygons syntax using G36/G37.",
              "Such holes can be exported either as scratch polygons on a separate layer, or by "
              "splitting the polygons into horizontal strips without holes.",
              "When decomposing, use the maximum resolution: .6 in English, .5 in metric."}) {
            auto* label = new QLabel(QString::fromUtf8(note));
            label->setWordWrap(true);
            // The position is worked out anew for each note, which keeps the notes in their
            // written order and ahead of the layout's last item.
            layout.insertWidget(layout.count() - 1, label);
        }
    }

    // One choice of three is stored in two places: a field for filling with traces and, for the
    // G36/G37 methods, the cut-holes bit of the output flags.
    void OnOK() override {
        CX2LockedPage::OnOK();
        CAM_SETTINGS& settings = Settings();
        settings.Set(settings::kPolygonsFilledWithTraces,
                     static_cast<std::uint8_t>(method_ == kFillWithTraces ? 1 : 0));
        // The cut-holes bit is left as it was, since MethodOf does not look at it while filling
        // with traces is on.
        if (method_ == kFillWithTraces) {
            return;
        }
        // The flags are read here and not kept from construction, because the Fields page may have
        // stored its own bits in the meantime; an older copy would overwrite them.
        const std::uint8_t flags = settings.Get(settings::kGerberOutputFlags);
        settings.Set(settings::kGerberOutputFlags,
                     method_ == kStripsForHoles
                         ? static_cast<std::uint8_t>(flags | settings::kGerberCutHolesBit)
                         : static_cast<std::uint8_t>(flags & ~settings::kGerberCutHolesBit));
    }

protected:
    void DoDataExchange(DialogExchange& exchange) override {
        CX2LockedPage::DoDataExchange(exchange);
        int index = method_;
        DDX_Radio(exchange, std::span<QRadioButton* const>(buttons_), index);
        // A negative index means no button is checked; the previous method then stays.
        method_ = index >= 0 ? index : method_;
    }

private:
    // The reverse of what OnOK stores. Filling with traces wins whatever the bit says; with that
    // field 0, a set bit gives kStripsForHoles and a clear bit kHolesInScratch.
    static int MethodOf(const CAM_SETTINGS& settings) {
        if (settings.Get(settings::kPolygonsFilledWithTraces) != 0) {
            return kFillWithTraces;
        }
        return (settings.Get(settings::kGerberOutputFlags) & settings::kGerberCutHolesBit) != 0
                   ? kStripsForHoles
                   : kHolesInScratch;
    }

    int method_;
    std::array<QRadioButton*, 3> buttons_{};
};

// Offsets of two 32-bit sizes in the CAM settings. They are carried in SIZE_EDIT so that one loop
// can load and store both.
constexpr std::size_t kWarnSmallerThan = 0x4D8;
constexpr std::size_t kWarnLargerThan = 0x348;

// A size in database units, shown trimmed in the display units and read with
// an optional unit letter; an untouched text keeps the stored size, which the
// trimmed text may round.
struct SIZE_EDIT {
    std::size_t offset;
    // The text made from the stored size at construction. It does not change afterwards, so
    // comparing it with the edited text tells whether the user changed the size.
    std::string shown;
    // The text as last taken from the edit, or the shown text if the page was never exchanged.
    std::string text;
    QLineEdit* edit = nullptr;
};

std::vector<PAGE_CONTROL> MiscControls() {
    const std::size_t options = settings::kGerberExportOptions.offset;
    return {
        {kCheck,
         "warnSmaller",
         "",
         {"...&smaller than:"},
         options,
         settings::kWarnSmallApertureBit},
        {kCheck, "warnLarger", "", {"...lar&ger than:"}, options, settings::kWarnLargeApertureBit},
        {kCheck,
         "duplicatePads",
         "",
         {"Export &duplicate pads"},
         settings::kGerberDuplicatePads.offset,
         0x01},
    };
}

// "Miscellaneous": the origin, the D-code size warnings and duplicate pads.
class CExportMisc : public CSettingsPage {
public:
    CExportMisc(CAM_SETTINGS& settings, EXPORT_OPTIONS& options, CURSOR_POSITION cursor)
        : CSettingsPage("Miscellaneous", settings, MiscControls()), options_(options),
          origin_(options) {
        QVBoxLayout& layout = PageLayout(*this);
        layout.insertWidget(0, origin_.Make(cursor));
        layout.insertWidget(1, new QLabel(QStringLiteral("Warn for D Codes of diameter...")));
        const char* names[] = {"smallerThan", "largerThan"};
        for (std::size_t i = 0; i < sizes_.size(); ++i) {
            SIZE_EDIT& size = sizes_[i];
            size.shown = DisplayLengthText(settings.Get(SETTINGS_FIELD<std::int32_t>{size.offset}));
            size.text = size.shown;
            size.edit = new QLineEdit;
            size.edit->setObjectName(QString::fromUtf8(names[i]));
            // The origin and the label take rows 0 and 1 and the first check box row 2. The edits
            // therefore go to row 3 for i = 0 and row 5 for i = 1, each below its own check box,
            // as the first insertion moves the second check box to row 4.
            layout.insertWidget(3 + 2 * static_cast<int>(i), size.edit);
        }
        layout.insertWidget(layout.count() - 1,
                            new QLabel(QStringLiteral("Only useful when the output is NOT for "
                                                      "making artwork. Cutting devices may need "
                                                      "duplicate pads.")));
    }

    void OnOK() override {
        CSettingsPage::OnOK();
        origin_.Store(options_);
        for (const SIZE_EDIT& size : sizes_) {
            // The test compares texts, not numbers: retyping the same text counts as untouched,
            // while writing the same length in another form is parsed and stored.
            if (size.text == size.shown) {
                continue;
            }
            // A text that differs from the shown one came through DoDataExchange, where
            // DDV_Dimension has looked at it.
            Settings().Set(SETTINGS_FIELD<std::int32_t>{size.offset},
                           ParseLengthWithUnits(size.text));
        }
    }

protected:
    void DoDataExchange(DialogExchange& exchange) override {
        CSettingsPage::DoDataExchange(exchange);
        origin_.Exchange(exchange);
        for (SIZE_EDIT& size : sizes_) {
            if (!exchange.Saving()) {
                size.edit->setText(QString::fromStdString(size.text));
                continue;
            }
            const std::string text = size.edit->text().toStdString();
            // DDV_Dimension receives only the text, so the exchange is told beforehand which edit
            // the check belongs to.
            exchange.Prepare(size.edit);
            DDV_Dimension(exchange, text);
            size.text = text;
        }
    }

private:
    EXPORT_OPTIONS& options_;
    ORIGIN_CHOICE origin_;
    std::array<SIZE_EDIT, 2> sizes_{{{kWarnSmallerThan, {}, {}}, {kWarnLargerThan, {}, {}}}};
};

// The MDA sheet's page around the MDA options, which copy and store
// themselves.
class CMdaOptionsPage : public CPropertyPage {
public:
    // The options are a widget and not a page, so the sheet cannot call them itself; this page
    // passes on both the exchange and OK. Adding the widget to the layout makes the page its
    // parent, and Qt deletes it along with the page.
    CMdaOptionsPage() : CPropertyPage("MDA Options") {
        auto* layout = new QVBoxLayout(this);
        options_ = new CMdaOptions;
        layout->addWidget(options_);
    }

    void OnOK() override { options_->OnOK(); }

protected:
    void DoDataExchange(DialogExchange& exchange) override { options_->DoDataExchange(exchange); }

private:
    CMdaOptions* options_ = nullptr;
};

} // namespace

CGerberFileFormat::CGerberFileFormat(CAM_SETTINGS& settings, QWidget* parent)
    : CPropertyPage("File Format", parent), settings_(settings) {
    // Two settings become one button index: 0 for X2, 1 for RS-274X, 2 for RS-274-D. X2 is tested
    // first, so when both settings are nonzero the index is 0.
    if (settings.Get(settings::kGerberX2Choice) != 0) {
        choice_ = 0;
    } else {
        choice_ = settings.Get(settings::kGerberRs274dChoice) != 0 ? 2 : 1;
    }
    auto* layout = new QVBoxLayout(this);
    const char* texts[] = {"X&2 (Gerber Extended V2) (Recommended)",
                           "RS-274X (Gerber E&xtended V1)",
                           "RS-274-D (&Basic Gerber - no shape info)"};
    QGroupBox* group = MakeRadioGroup("", "fileFormat", texts, buttons_);
    // Added to the group's own layout, so the note stands directly below the last button,
    // RS-274-D.
    group->layout()->addWidget(
        new QLabel(QStringLiteral("(This format has been revoked by the Gerber standard)")));
    layout->addWidget(group);
    layout->addStretch();
}

// Until the page has been shown its buttons are not a source, so the choice loaded from the
// settings answers. Afterwards the button itself is asked, which lets the other pages follow a
// change before it is saved.
bool CGerberFileFormat::X2Chosen() const {
    return WasShown() ? buttons_[0]->isChecked() : choice_ == 0;
}

void CGerberFileFormat::OnOK() {
    settings_.Set(settings::kGerberX2Choice, static_cast<std::uint8_t>(choice_ == 0 ? 1 : 0));
    // Under X2 the RS-274-D setting keeps its stored value. Code that reads it must therefore test
    // the X2 setting first, as the constructor does.
    if (choice_ != 0) {
        settings_.Set(settings::kGerberRs274dChoice,
                      static_cast<std::uint8_t>(choice_ == 2 ? 1 : 0));
    }
}

void CGerberFileFormat::DoDataExchange(DialogExchange& exchange) {
    int index = choice_;
    DDX_Radio(exchange, std::span<QRadioButton* const>(buttons_), index);
    // Keeps the earlier choice when no button is checked, so OnOK has an index from 0 to 2 to work
    // with.
    choice_ = index >= 0 ? index : choice_;
}

// The format page is not owned and must outlive the use of this page. The pointer is null for the
// MDA sheet's Fields page.
CX2LockedPage::CX2LockedPage(const char* title, CAM_SETTINGS& settings,
                             std::vector<PAGE_CONTROL> controls,
                             const CGerberFileFormat* fileFormat)
    : CSettingsPage(title, settings, std::move(controls)), fileFormat_(fileFormat) {}

// findChildren searches nested widgets too, so this reaches what a page added by itself, such as
// the flash drop-down and the polygon radio buttons, and also the labels.
void CX2LockedPage::UpdateEnabling() {
    if (!X2Chosen()) {
        return;
    }
    for (QWidget* control : findChildren<QWidget*>()) {
        control->setEnabled(false);
    }
}

// The format page has to be created first because the later pages take its pointer. A normal sheet
// has six pages; an MDA sheet has four and passes a null pointer to its Fields page.
CGerberExportOptionsSheet::CGerberExportOptionsSheet(CAM_SETTINGS& settings,
                                                     EXPORT_OPTIONS& options,
                                                     CURSOR_POSITION cursor, bool mda,
                                                     QWidget* parent)
    : CPropertySheet("Gerber Options For Export", parent), settings_(settings), options_(options),
      mda_(mda) {
    CGerberFileFormat* fileFormat = nullptr;
    if (!mda) {
        fileFormat = new CGerberFileFormat(settings);
        AddPage(fileFormat);
    }
    format_ = new CGerberFormat(settings, true);
    AddPage(format_);
    AddPage(new CExportFields(settings, options, fileFormat));
    if (mda) {
        AddPage(new CMdaOptionsPage);
    } else {
        AddPage(new CExtendedOptions(settings, fileFormat));
        AddPage(new CPolygonsPage(settings, fileFormat));
    }
    AddPage(new CExportMisc(settings, options, cursor));
}

void CGerberExportOptionsSheet::accept() {
    CPropertySheet::accept();
    // The base call can return with the sheet not accepted; nothing may be recorded then.
    if (result() != Accepted) {
        return;
    }
    // There are three cases: MDA records the format, the flash style and its own options; RS-274X
    // and RS-274-D record the Gerber statements; X2 adds nothing of its own. The origin choice is
    // recorded in all three.
    if (mda_) {
        format_->RecordFormat();
        FileService().RecordMacroStatementCode(kMacroGerberOutputOptions,
                                               {static_cast<std::int32_t>(options_.flashStyle)});
        RecordMdaOptions();
    } else if (settings_.Get(settings::kGerberX2Choice) == 0) {
        RecordGerberStatements();
    }
    RecordOriginChoice(options_);
}

// Reads the settings and options after the pages have stored them, so call it only once the sheet
// is accepted. The flash style comes from the options, where the Fields page put it.
void CGerberExportOptionsSheet::RecordGerberStatements() const {
    format_->RecordFormat();
    FileServices& files = FileService();
    files.RecordMacroStatementCode(kMacroGerberOutputOptions,
                                   {static_cast<std::int32_t>(options_.flashStyle)});
    files.RecordMacroStatementCode(kMacroExtendedGerberOptions, {});
    const std::string polygons = GetExportGBXOptions(settings_);
    // An empty text means there is no polygon option to record, and the statement is left out
    // rather than written with an empty argument.
    if (!polygons.empty()) {
        files.RecordMacroStatementCode(kMacroExportGbxOptions, {polygons});
    }
}

// Runs the sheet modally. True means the settings and options already hold the new values and the
// macro statements are recorded, so the caller has nothing left to apply.
bool ShowGerberExportOptions(CAM_SETTINGS& settings, EXPORT_OPTIONS& options,
                             CURSOR_POSITION cursor, bool mda, QWidget* parent) {
    CGerberExportOptionsSheet sheet(settings, options, cursor, mda, parent);
    return sheet.exec() == QDialog::Accepted;
}

} // namespace kv
