/*
 * Provides the dialogs for viewing options, visibility and auto-snap. CVisOptions builds the
 * shared controls in Build and lets CVisibilityDlg add its own through AddControls. In the dialogs
 * here, UpdateData(false) loads settings into the controls by way of DoDataExchange, and saving
 * runs the same method in the other direction. The settings objects are shared, so a save takes
 * effect on them directly. Radio ids carry the meaning of a choice, so the order of the button
 * texts matters.
 */
#include "view/ui/display_option_dialogs.hpp"

#include "board/layers/sublayer_states.hpp"
#include "board/store/board_database.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "view/colours/render_colours.hpp"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdint>
#include <initializer_list>

namespace kv::view {

namespace {

struct KIND_CHECK {
    const char* text;
    std::uint8_t bit;
};

// The order sets both the order of the check boxes and their index in kinds_. The bits are
// distinct, so one box changes one bit of elementKinds.
constexpr KIND_CHECK kKindChecks[] = {
    {"&Traces Visible (Shift+T)", 0x02},     {"&Pads Visible (Shift+P)", 0x01},
    {"Pol&ygons Visible (Shift+I)", 0x10},   {"&Selected Visible (Shift+S)", 0x08},
    {"&Unselected Visible (Shift+U)", 0x04},
};

// A titled group of radio buttons numbered from 0 in the order given.
QButtonGroup* AddRadioGroup(QWidget& dialog, QVBoxLayout& layout, const QString& title,
                            std::initializer_list<const char*> texts) {
    auto* box = new QGroupBox(title, &dialog);
    auto* column = new QVBoxLayout(box);
    auto* group = new QButtonGroup(&dialog);
    int id = 0;
    for (const char* text : texts) {
        auto* radio = new QRadioButton(QString::fromUtf8(text), box);
        // Ids follow the list order, and the exchange methods compare them with fixed numbers.
        // Reordering the texts of a group would change what gets stored.
        group->addButton(radio, id++);
        column->addWidget(radio);
    }
    layout.addWidget(box);
    return group;
}

void CheckRadio(QButtonGroup& group, int id) {
    // The id must be one that AddRadioGroup handed out, because button() returns null for an
    // unknown id.
    group.button(id)->setChecked(true);
}

// Whether some layer holds both paint and scratch levels.
bool AnyLayerPaintsAndScratches() {
    for (const ELEMENT_BANK& bank : Board().banks) {
        for (const LAYER_ENTRY& entry : bank.entries) {
            // An entry with a count of zero is passed over even if it has scratch. The first entry
            // that meets both conditions ends the search.
            if (entry.count != 0 && LayerEntryHasScratch(entry)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

CVisOptions::CVisOptions(QWidget* parent)
    : CVisOptions(QStringLiteral("Element Viewing Options"), parent) {
    // Build runs here and not in the constructor that takes a title, because a virtual call made
    // during a base constructor does not reach the derived class. CVisibilityDlg uses the title
    // constructor and calls Build from its own body, so its AddControls and DoDataExchange are the
    // ones that run.
    Build();
}

// Leaves the control pointers null until Build creates them. The wish for pad contrast is read
// from the settings now, since DoDataExchange does not load it.
CVisOptions::CVisOptions(const QString& title, QWidget* parent)
    : ExchangeDialog(parent), padFill_(nullptr), traceFill_(nullptr), contrastMode_(nullptr),
      padContrast_(nullptr), allowOverPaintScratch_(nullptr),
      padContrastWanted_(RenderSettings().padTraceContrast) {
    setWindowTitle(title);
}

void CVisOptions::Build() {
    auto* layout = new QVBoxLayout(this);
    padFill_ = AddRadioGroup(*this, *layout, QStringLiteral("Pads"),
                             {"Follow &trace setting", "&Always show filled"});
    traceFill_ = AddRadioGroup(*this, *layout, QStringLiteral("Traces and polygons"),
                               {"Show &outlines only", "Show &filled"});
    contrastMode_ = AddRadioGroup(*this, *layout, QStringLiteral("Contrast"),
                                  {"Contrasting &color", "Contrasting &intensity"});
    padContrast_ = new QCheckBox(QStringLiteral("&Pad-to-Trace contrast  (Ctrl+Shift+O)"), this);
    allowOverPaintScratch_ =
        new QCheckBox(QStringLiteral("Allo&w contrast on paint/scratch also"), this);
    layout->addWidget(padContrast_);
    layout->addWidget(allowOverPaintScratch_);
    layout->addWidget(
        new QLabel(QStringLiteral("(This can result in incorrect display of data!)"), this));
    // Placed so that a derived dialog's controls land between the shared ones and the OK and
    // Cancel buttons. They must exist before UpdateData below touches them.
    AddControls();
    layout->addWidget(MakeDialogOkCancel(*this));
    // Uses clicked and not toggled, because clicked is not emitted by setChecked. When
    // UpdateContrastEnable unticks the box, the user's wish in padContrastWanted_ therefore
    // survives.
    connect(padContrast_, &QCheckBox::clicked, this,
            [this](bool checked) { padContrastWanted_ = checked; });
    connect(allowOverPaintScratch_, &QCheckBox::clicked, this, [this] { UpdateContrastEnable(); });
    UpdateData(false);
    // Has to follow UpdateData, which loads the box that this reads. It also gives the pad
    // contrast box its first state.
    UpdateContrastEnable();
}

// Pad contrast is refused while some layer mixes paint and scratch and the override is off. The
// box is then disabled and shown unticked, but the wish is kept: a user who ticked it sees the
// tick return once the override is turned on.
void CVisOptions::UpdateContrastEnable() {
    const bool refused = !allowOverPaintScratch_->isChecked() && AnyLayerPaintsAndScratches();
    padContrast_->setEnabled(!refused);
    padContrast_->setChecked(!refused && padContrastWanted_);
}

void CVisOptions::DoDataExchange(DialogExchange& exchange) {
    RENDER_SETTINGS& settings = RenderSettings();
    if (!exchange.Saving()) {
        // Id 0 stands for the outline setting and 1 for filled, so a true flag selects the first
        // button. Contrast below runs the other way, with true selecting id 1.
        CheckRadio(*padFill_, settings.padsAsOutlines ? 0 : 1);
        CheckRadio(*traceFill_, settings.tracesAsOutlines ? 0 : 1);
        CheckRadio(*contrastMode_, settings.contrastByIntensity ? 1 : 0);
        allowOverPaintScratch_->setChecked(settings.contrastOverPaintScratch);
        return;
    }
    settings.padsAsOutlines = padFill_->checkedId() == 0;
    settings.tracesAsOutlines = traceFill_->checkedId() == 0;
    settings.contrastByIntensity = contrastMode_->checkedId() == 1;
    // Stores what the box shows and not the remembered wish, so a refused contrast is saved as
    // off.
    settings.padTraceContrast = padContrast_->isChecked();
    settings.contrastOverPaintScratch = allowOverPaintScratch_->isChecked();
}

CVisibilityDlg::CVisibilityDlg(QWidget* parent)
    : CVisOptions(QStringLiteral("Visibility And Display Options"), parent) {
    Build();
}

void CVisibilityDlg::AddControls() {
    // The cast holds because Build installs a QVBoxLayout on the dialog before it calls
    // AddControls.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    std::size_t at = 0;
    for (const KIND_CHECK& check : kKindChecks) {
        // Filled in table order, which DoDataExchange repeats to pair boxes with bits. kinds_
        // needs room for as many entries as the table has.
        kinds_[at] = new QCheckBox(QString::fromUtf8(check.text), this);
        layout->addWidget(kinds_[at++]);
    }
    scratchContrast_ = new QCheckBox(QStringLiteral("Scratch contrast (Ctrl+H)"), this);
    layout->addWidget(scratchContrast_);
    selectionDisplay_ = AddRadioGroup(*this, *layout, QStringLiteral("Selected elements"),
                                      {"In &White", "In cont&rasting color",
                                       "By &dimming the unselected", "&By graying the unselected"});
    stepRepeat_ = AddRadioGroup(*this, *layout, QStringLiteral("Step and repeat"),
                                {"Display all d&etails", "Display outlines only (bo&xes)"});
}

void CVisibilityDlg::DoDataExchange(DialogExchange& exchange) {
    // The base handles the shared controls in both directions, so this call comes before the split
    // into loading and saving.
    CVisOptions::DoDataExchange(exchange);
    RENDER_SETTINGS& settings = RenderSettings();
    if (!exchange.Saving()) {
        std::size_t at = 0;
        for (const KIND_CHECK& check : kKindChecks) {
            kinds_[at++]->setChecked((settings.elementKinds & check.bit) != 0);
        }
        scratchContrast_->setChecked(settings.scratchContrast);
        // The mode's numeric value is used as the radio id and cast back on saving, so the order
        // of the four buttons must match the values of ColourMode.
        CheckRadio(*selectionDisplay_, static_cast<int>(settings.colourMode));
        CheckRadio(*stepRepeat_, settings.blocksAsBoxes ? 1 : 0);
        return;
    }
    // Starts from the stored value, so bits without a check box survive. With 0x3F stored and only
    // pads unticked, clearing 0x01 gives 0x3E, and 0x20 stays set.
    std::uint8_t kinds = settings.elementKinds;
    std::size_t at = 0;
    for (const KIND_CHECK& check : kKindChecks) {
        kinds = static_cast<std::uint8_t>(kinds_[at++]->isChecked() ? kinds | check.bit
                                                                    : kinds & ~check.bit);
    }
    settings.elementKinds = kinds;
    settings.scratchContrast = scratchContrast_->isChecked();
    settings.colourMode = static_cast<ColourMode>(selectionDisplay_->checkedId());
    settings.blocksAsBoxes = stepRepeat_->checkedId() == 1;
}

CDlgAutoSnap::CDlgAutoSnap(QWidget* parent)
    : ExchangeDialog(parent), autoSnap_(new QCheckBox(QStringLiteral("&Auto-Snap Active"), this)),
      tolerance_(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Auto-Snap"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(autoSnap_);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Tolerance:"), tolerance_);
    layout->addLayout(fields);
    layout->addWidget(MakeDialogOkCancel(*this));
    // Both controls exist by now, as the exchange fills them from the settings.
    UpdateData(false);
}

void CDlgAutoSnap::DoDataExchange(DialogExchange& exchange) {
    CAM_SETTINGS& settings = CamSettings();
    if (!exchange.Saving()) {
        autoSnap_->setChecked(AutoSnapToElement(settings));
        // The tolerance is shown as length text and read back by ParseLengthWithUnits, so the user
        // may type a unit with it.
        tolerance_->setText(QString::fromStdString(FormatLengthDouble(SnapTolerance(settings))));
        return;
    }
    const std::string text = tolerance_->text().toStdString();
    exchange.Prepare(tolerance_);
    // The check works on the same string that is parsed below and comes before either setting is
    // stored.
    DDV_Dimension(exchange, text);
    SetSnapTolerance(settings, ParseLengthWithUnits(text));
    SetAutoSnapToElement(settings, autoSnap_->isChecked());
    // Reached only when saving, after both settings are stored, so loading the dialog records no
    // macro statement.
    FileService().RecordMacroStatementCode(kMacroSnapOptions, {});
}

} // namespace kv::view
