#include "io/ui/drill_format_page.hpp"

#include "foundation/files/file_services.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "io/import/import_format.hpp"
#include "io/options/drill_format_text.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <QComboBox>
#include <QGroupBox>
#include <QLayout>

namespace kv {

namespace {

enum DrillFormatControl : std::size_t { kDrillLeftDigits, kDrillRightDigits };

std::vector<PAGE_CONTROL> DrillFormatControls(bool languageShown) {
    using enum PageControlKind;
    const std::size_t format = settings::kDrillImportFormat.offset;
    std::vector<PAGE_CONTROL> controls = {
        {kCombo, "leftDigits", "&Left of decimal:", DigitChoices(), format + 3},
        {kCombo, "rightDigits", "&Right of decimal:", DigitChoices(), format + 4},
        {kRadio,
         "coordinates",
         "Position Coordinates",
         {"&Incremental", "&Absolute"},
         format + 2,
         0x02},
        {kRadio, "units", "Units", {"Englis&h", "&Metric"}, format + 2, 0x04},
        {kCheck, "toolsOpposite", "", {"Tool diameters in &opposite units"}, format + 1, 0x80},
        {kRadio,
         "coding",
         "Character Coding",
         {"A&SCII", "E&BCDIC", "&EIA RS-244"},
         settings::kImportCoding.offset},
    };
    if (languageShown) {
        controls.push_back(
            {kRadio, "language", "Language", {"E&xcellon", "&Wessel", "Sieb && Me&yer"}, format});
    }
    return controls;
}

NC_NUMBER_BYTES ImportFormatBytes(CAM_SETTINGS& settings) {
    return NC_NUMBER_BYTES(settings.Block(settings::kDrillImportFormat).data(), 5);
}

} // namespace

CDrillFormat::CDrillFormat(CAM_SETTINGS& settings, bool languageShown, QWidget* parent)
    : CSettingsPage("Data Format", settings, DrillFormatControls(languageShown), parent),
      languageShown_(languageShown), zeroMode_(GetNCZeroMode(ImportFormatBytes(settings))) {
    const char* texts[] = {"Omit &trailing zeros", "Omit leading &zeros", "All &digits present",
                           "Explicit de&cimal point"};
    layout()->addWidget(MakeRadioGroup("Zeros", "zeros", texts, zeros_));
    for (QRadioButton* button : zeros_) {
        connect(button, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
    }
}

void CDrillFormat::DoDataExchange(DialogExchange& exchange) {
    CSettingsPage::DoDataExchange(exchange);
    int mode = zeroMode_;
    DDX_Radio(exchange, std::span<QRadioButton* const>(zeros_), mode);
    zeroMode_ = mode >= 0 ? mode : zeroMode_;
}

void CDrillFormat::UpdateEnabling() {
    int mode = 0;
    while (mode < 3 && !zeros_[static_cast<std::size_t>(mode)]->isChecked()) {
        ++mode;
    }
    EnableLabelledField(*Combo(kDrillLeftDigits), mode == 0 || mode == 2);
    EnableLabelledField(*Combo(kDrillRightDigits), mode == 1 || mode == 2);
}

void CDrillFormat::OnOK() {
    CSettingsPage::OnOK();
    SetNCZeroMode(ImportFormatBytes(Settings()), zeroMode_);
}

void CDrillFormat::RecordDrillFormat() const {
    if (languageShown_) {
        FileService().RecordMacroStatementCode(kMacroDrillFormat,
                                               {true, DrillDataFormatText(Settings())});
    }
}

} // namespace kv
