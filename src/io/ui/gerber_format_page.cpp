/*
 * Builds the page that edits a Gerber number format for either import or export. The mode given at
 * construction picks the settings bytes its controls are bound to and the value passed with the
 * recorded statement. On import the zero-omission choice also drives which digit box can be
 * edited.
 */
#include "io/ui/gerber_format_page.hpp"

#include "foundation/files/file_services.hpp"
#include "job/settings/settings_fields.hpp"

#include <QComboBox>
#include <QRadioButton>

namespace kv {

namespace {

// Indexes into the control list below, so its first three entries must stay in this order.
enum GerberFormatControl : std::size_t { kLeftDigits, kRightDigits, kOmitZeros };

std::vector<PAGE_CONTROL> GerberFormatControls(bool exportMode) {
    const std::size_t mode =
        exportMode ? settings::kGerberExportFormat.offset : settings::kGerberImportMode.offset;
    using enum PageControlKind;
    // The four radio pairs share the mode byte, one bit each; the digit counts take the two bytes
    // after it.
    return {
        {kCombo, "leftDigits", "&Left of decimal:", DigitChoices(), mode + 1},
        {kCombo, "rightDigits", "&Right of decimal:", DigitChoices(), mode + 2},
        {kRadio, "omitZeros", "Omit Zeros", {"&Trailing", "Leadin&g"}, mode, 0x01},
        {kRadio, "coordinates", "Position Coordinates", {"&Incremental", "&Absolute"}, mode, 0x02},
        {kRadio, "units", "Units", {"Englis&h", "&Metric"}, mode, 0x04},
        {kRadio, "arcs", "Arc Interpretation", {"&Quadrant", "&360 Degree"}, mode, 0x08},
    };
}

} // namespace

CGerberFormat::CGerberFormat(CAM_SETTINGS& settings, bool exportMode, QWidget* parent)
    : CSettingsPage("Data Format", settings, GerberFormatControls(exportMode), parent),
      exportMode_(exportMode) {
    if (!exportMode_) {
        for (QRadioButton* button : RadioGroup(kOmitZeros)) {
            connect(button, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
        }
    }
}

void CGerberFormat::RecordFormat() const {
    FileService().RecordMacroStatementCode(kMacroGerberFormat, {exportMode_});
}

void CGerberFormat::UpdateEnabling() {
    if (exportMode_) {
        return;
    }
    // With trailing zeros omitted, digits count from the left: 015 with two left digits is 01.5.
    // With leading zeros omitted they count from the right: 15 with three right digits is 0.015.
    const bool trailing = RadioGroup(kOmitZeros)[0]->isChecked();
    EnableLabelledField(*Combo(kLeftDigits), trailing);
    EnableLabelledField(*Combo(kRightDigits), !trailing);
}

} // namespace kv
