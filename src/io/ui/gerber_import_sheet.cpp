/*
 * Shows the options for reading Gerber files as a sheet of four pages and applies them on OK. The
 * pages are built from lists of controls, each entry tying a control to a place in the settings
 * record by its offset and, where options share that place, by a bit mask. On OK the base sheet
 * runs first; if it accepts, the sheet records the format statement, has the Auto Features page
 * store and record itself, and records the reader options last.
 */
#include "io/ui/gerber_import_sheet.hpp"

#include "foundation/files/file_services.hpp"
#include "foundation/ui/tool_tips.hpp"
#include "io/ui/gerber_format_page.hpp"
#include "job/settings/settings_fields.hpp"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kv {

namespace {

using enum PageControlKind;

// Entries at the shared flags offset are two-way choices, each told apart by its own mask, so a
// new one needs a bit that is still free. The three-way choices, such as zero-length draws with
// pads, ask and ignore, don't fit in one bit and have a setting of their own.
std::vector<PAGE_CONTROL> InterpretationControls() {
    const std::size_t flags = settings::kGerberInterpretation.offset;
    return {
        {kRadio, "d03", "D03 Commands", {"&Modal", "&Non-modal"}, flags, settings::kD03ModalBit, 0},
        {kRadio,
         "flashes",
         "Consecutive flashes at same position",
         {"&Keep only one", "Keep a&ll"},
         flags,
         settings::kKeepAllFlashesBit},
        {kRadio,
         "d04d09",
         "D04 - D09 Apertures",
         {"&Illegal", "&Allowed"},
         flags,
         settings::kAllowD4D9Bit},
        {kRadio,
         "isolatedD01",
         "Isolated D01 (no X,Y,I or J in block)",
         {"Treat as &Zero-Length", "Ignor&e"},
         flags,
         settings::kIsolatedD01Bit,
         0},
        {kRadio,
         "zeroLengthDraws",
         "Zero-Length Draws",
         {"Make &pads", "A&sk", "Ignor&e"},
         settings::kZeroLengthDraws.offset},
        {kRadio,
         "endOfBlock",
         "End of Block Characters",
         {"* &or $", "&CR or LF", "A&uto"},
         settings::kEndOfBlock.offset},
        {kRadio,
         "inexactArcs",
         "Inexact arcs (different radii at endpoints)",
         {"Add connec&tor", "Mo&ve center"},
         flags,
         settings::kMoveArcCentresBit},
        {kRadio,
         "dataAfterM02",
         "If data follows M02",
         {"Make new la&yer", "Same layer", "Discard data that follows"},
         settings::kDataAfterM02.offset,
         0,
         1,
         true},
        {kRadio,
         "missingD",
         "Missing D field after a D Code change",
         {"Assume D2 (move)", "Keep last encountered D command"},
         settings::kMissingDAfterDCode.offset,
         0x01,
         0},
    };
}

// The rotation direction and the "LN" box share one setting as bits 0x01 and 0x02; the rotation
// centre and the negative layer start each have their own.
std::vector<PAGE_CONTROL> ExtendedGerberControls() {
    const std::size_t macro = settings::kGerberMacroOptions.offset;
    return {
        {kRadio,
         "amRotation",
         "\"AM\" (Aperture Macro) Rotation: positive rotation is",
         {"Coun&terclockwise (*)", "Clock&wise"},
         macro,
         0x01},
        {kRadio,
         "rotateAround",
         "Rotate around:",
         {"Center of each &primitive", "&Aperture center (*)"},
         settings::kMacroRotationCentre.offset},
        {kRadio,
         "negativeStart",
         "Negative layer starts with:",
         {"LP&D", "LP&C", "Auto&matic (recommended)"},
         settings::kNegativeLayerStart.offset},
        {kCheck, "lnName", "", {"\"LN\" directive sets layer &name"}, macro, 0x02},
    };
}

enum AutoFeaturesControl : std::size_t { kAutoload, kSameUnits, kGerberUnits, kApsInGerber };
// The id of "Ap info inside Gerber file", which names its prompt in the
// string table.
constexpr int kApsInGerberId = 1773;

// Four of these boxes are bits of the aperture-units setting, among them the polygon correction at
// 0x08, which has nothing to do with units. Changing that setting as a whole would therefore also
// change the polygon option.
std::vector<PAGE_CONTROL> AutoFeaturesControls() {
    const std::size_t units = settings::kGerberApertureUnits.offset;
    return {
        {kCheck,
         "autoload",
         "",
         {"&Autoload Aperture Files"},
         settings::kGerberAutoloadApertures.offset},
        {kCheck,
         "sameUnits",
         "",
         {"All aperture files use same &units"},
         units,
         settings::kAllApertureFilesSameUnitsBit},
        {kCheck,
         "gerberUnits",
         "",
         {"&Gerber units same as aperture file"},
         units,
         settings::kGerberUnitsOfApertureFileBit},
        {kCheck,
         "apsInGerber",
         "",
         {"Ap info &inside Gerber file (not 274-X)"},
         units,
         settings::kAperturesInGerberBit},
        {kCheck,
         "autotranscode",
         "",
         {"Autotranscode &D Codes"},
         settings::kGerberAutoFeatures.offset,
         settings::kAutotranscodeBit},
        {kCheck, "selfIntersecting", "", {"Correct self-intersecting pol&ygons"}, units, 0x08},
        {kCheck,
         "mapCToN",
         "",
         {"Map C shapes to &N for DRI layers"},
         settings::kMapCShapesToN.offset},
    };
}

// Finds a box by its object name, the second value of its list entry. findChild returns null for
// an unknown name and the callers dereference the result, so renaming an entry means changing the
// lookups too.
QCheckBox* CheckBox(const QWidget& page, const char* name) {
    return page.findChild<QCheckBox*>(QString::fromUtf8(name));
}

} // namespace

CImportGerberOptions::CImportGerberOptions(CAM_SETTINGS& settings, QWidget* parent)
    : CSettingsPage("Auto Features", settings, AutoFeaturesControls(), parent) {
    // Leaves the storing to ApplySettings, which the sheet calls once it has been accepted.
    SetStoredByOwner();
    // The lookup works here because the base constructor has already made the controls from the
    // list.
    connect(CheckBox(*this, "autoload"), &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    SetPromptFromResource(*CheckBox(*this, "apsInGerber"), kApsInGerberId);
}

void CImportGerberOptions::ApplySettings() {
    // Stored first, so the settings already hold the new values when the statement is recorded.
    Store();
    FileService().RecordMacroStatementCode(kMacroGerberAutoFeatures, {});
}

void CImportGerberOptions::UpdateEnabling() {
    const bool autoload = CheckBox(*this, "autoload")->isChecked();
    // Only these three depend on autoloading; the remaining boxes stay available. Disabling a box
    // keeps its check mark, so turning autoload off and on again brings the earlier choices back.
    for (const char* name : {"sameUnits", "gerberUnits", "apsInGerber"}) {
        CheckBox(*this, name)->setEnabled(autoload);
    }
}

CGerberImportSheet::CGerberImportSheet(CAM_SETTINGS& settings, QWidget* parent)
    : CPropertySheet("Gerber Options For Import", parent) {
    // This page and the Auto Features page are kept in members because accept has to call them
    // again; the two pages between them need no further step and are only added.
    format_ = new CGerberFormat(settings, false);
    AddPage(format_);
    AddPage(new CSettingsPage("File Interpretation", settings, InterpretationControls()));
    auto* extended = new CSettingsPage("RS274-X Options", settings, ExtendedGerberControls());
    extended->layout()->addWidget(new QLabel(QStringLiteral(
        "Items marked with (*) correspond to the definition in the Gerber manual (Revision I2)")));
    AddPage(extended);
    autoFeatures_ = new CImportGerberOptions(settings);
    AddPage(autoFeatures_);
}

void CGerberImportSheet::accept() {
    // The base class decides whether the sheet may close. If it stays open, the result is not
    // Accepted and nothing below may run, or the macro would hold statements for options that were
    // not taken.
    CPropertySheet::accept();
    if (result() != Accepted) {
        return;
    }
    format_->RecordFormat();
    autoFeatures_->ApplySettings();
    FileService().RecordMacroStatementCode(kMacroGerberReaderOptions, {});
}

bool ShowGerberImportOptions(CAM_SETTINGS& settings, QWidget* parent) {
    // The sheet lives on the stack and exec blocks until it closes, so everything in accept is
    // done before this returns.
    CGerberImportSheet sheet(settings, parent);
    return sheet.exec() == QDialog::Accepted;
}

} // namespace kv
