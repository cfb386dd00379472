/*
 * Edits the five bytes of an NC number format, taken from the drill import settings or from the
 * live NC export block. The control table lets the base page load and store the plain fields; the
 * zero mode has its own four buttons and goes through GetNCZeroMode and SetNCZeroMode. On import
 * the chosen mode decides which digit counts can be edited. The macro text is built from the
 * stored settings, so OnOK has to run before RecordDrillFormat.
 */
#include "io/ui/drill_format_page.hpp"

#include "foundation/files/file_services.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "io/import/import_format.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace kv {

namespace {

// Indexes of the digit combos for UpdateEnabling, so these two stay first in the table.
enum DrillFormatControl : std::size_t { kDrillLeftDigits, kDrillRightDigits };

std::vector<PAGE_CONTROL> DrillFormatControls(DrillFormatUse use, bool languageShown) {
    using enum PageControlKind;
    const bool import = use == DrillFormatUse::kImport;
    const PageFieldArea area = import ? PageFieldArea::kRecord : PageFieldArea::kNcExport;
    const std::size_t format = import ? settings::kDrillImportFormat.offset : 0;
    const auto formatControl = [area](PAGE_CONTROL control) {
        control.area = area;
        return control;
    };
    // The coding entry bypasses formatControl because its offset lies in the settings on export
    // too, not in the NC export block.
    std::vector<PAGE_CONTROL> controls = {
        formatControl({kCombo, "leftDigits", "&Left of decimal:", DigitChoices(), format + 3}),
        formatControl({kCombo, "rightDigits", "&Right of decimal:", DigitChoices(), format + 4}),
        formatControl({kRadio,
                       "coordinates",
                       "Position Coordinates",
                       {"&Incremental", "&Absolute"},
                       format + 2,
                       0x02}),
        formatControl({kRadio, "units", "Units", {"Englis&h", "&Metric"}, format + 2, 0x04}),
        {kRadio,
         "coding",
         "Character Coding",
         {"A&SCII", "E&BCDIC", "&EIA RS-244"},
         import ? settings::kImportCoding.offset : settings::kExportCoding.offset},
    };
    if (import) {
        controls.push_back(
            {kCheck, "toolsOpposite", "", {"Tool diameters in &opposite units"}, format + 1, 0x80});
    }
    if (languageShown) {
        controls.push_back(formatControl(
            {kRadio, "language", "Language", {"E&xcellon", "&Wessel", "Sieb && Me&yer"}, format}));
    }
    return controls;
}

} // namespace

// Format() reads use_, so use_ has to stay declared ahead of zeroMode_.
CDrillFormat::CDrillFormat(CAM_SETTINGS& settings, DrillFormatUse use, bool languageShown,
                           QWidget* parent)
    : CSettingsPage("Data Format", settings, DrillFormatControls(use, languageShown), parent),
      use_(use), languageShown_(languageShown), zeroMode_(GetNCZeroMode(Format())),
      copiedZeroMode_(zeroMode_) {
    const char* texts[] = {"Omit &trailing zeros", "Omit leading &zeros", "All &digits present",
                           "Explicit de&cimal point"};
    // The language first, the zero mode after the digit counts.
    QVBoxLayout& rows = PageLayout(*this);
    // Without the language the digit counts fill rows 0 and 1, so the zeros go to row 2; the
    // language on top moves them to row 3.
    int zerosRow = 2;
    if (languageShown) {
        QWidget* language = findChild<QRadioButton*>(QStringLiteral("language0"))->parentWidget();
        rows.removeWidget(language);
        rows.insertWidget(0, language);
        ++zerosRow;
    }
    rows.insertWidget(zerosRow, MakeRadioGroup("Zeros", "zeros", texts, zeros_));
    for (QRadioButton* button : zeros_) {
        connect(button, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
    }
}

NC_NUMBER_BYTES CDrillFormat::Format() const {
    if (use_ == DrillFormatUse::kImport) {
        return NC_NUMBER_BYTES(Settings().Block(settings::kDrillImportFormat).data(), 5);
    }
    return Settings().NcExportFormat().first<5>();
}

void CDrillFormat::DoDataExchange(DialogExchange& exchange) {
    CSettingsPage::DoDataExchange(exchange);
    int mode = zeroMode_;
    DDX_Radio(exchange, std::span<QRadioButton* const>(zeros_), mode);
    // A negative index means no button is checked; the previous mode then stays.
    zeroMode_ = mode >= 0 ? mode : zeroMode_;
}

void CDrillFormat::UpdateEnabling() {
    if (use_ == DrillFormatUse::kExport) {
        return;
    }
    // Omitted trailing zeros leave the number aligned at its left: "015" with 2 left digits is
    // 01.5, so the left count matters. Mode 1 needs the right count, mode 2 enables both, and mode
    // 3, where the loop ends if none of the first three is checked, neither.
    int mode = 0;
    while (mode < 3 && !zeros_[static_cast<std::size_t>(mode)]->isChecked()) {
        ++mode;
    }
    EnableLabelledField(*Combo(kDrillLeftDigits), mode == 0 || mode == 2);
    EnableLabelledField(*Combo(kDrillRightDigits), mode == 1 || mode == 2);
}

void CDrillFormat::OnOK() {
    CSettingsPage::OnOK();
    // Storing an unchanged mode could still set bits (all digits present
    // sets the leading-zeros bit).
    if (zeroMode_ != copiedZeroMode_) {
        // Format() is a view of the stored bytes, so this writes straight into them.
        SetNCZeroMode(Format(), zeroMode_);
    }
}

void CDrillFormat::RecordDrillFormat() const {
    if (languageShown_ && use_ == DrillFormatUse::kImport) {
        FileService().RecordMacroStatementCode(kMacroDrillFormat,
                                               {true, DrillDataFormatText(Settings())});
    }
}

} // namespace kv
