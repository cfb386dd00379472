#pragma once

#include "io/options/drill_format_text.hpp"
#include "io/ui/settings_page.hpp"

#include <QRadioButton>
#include <array>

namespace kv {

// The "Data Format" page of an NC number format: on import the drill import
// format at 0x074 with the import coding and the tool diameters in opposite
// units, whose zero mode enables the digit counts it leaves meaningful; on
// export the live NC export block's format with the export coding, every
// digit count enabled. Language when shown, digits, zero mode, coordinates,
// units and coding.
class CDrillFormat : public CSettingsPage {
public:
    CDrillFormat(CAM_SETTINGS& settings, DrillFormatUse use, bool languageShown,
                 QWidget* parent = nullptr);

    void OnOK() override;
    // Records the import format's statement with its keyword text; only a
    // page that shows the language does.
    void RecordDrillFormat() const;

protected:
    void DoDataExchange(DialogExchange& exchange) override;
    void UpdateEnabling() override;

private:
    NC_NUMBER_BYTES Format() const;

    DrillFormatUse use_;
    bool languageShown_;
    int zeroMode_ = 0;
    int copiedZeroMode_ = 0;
    std::array<QRadioButton*, 4> zeros_{};
};

} // namespace kv
