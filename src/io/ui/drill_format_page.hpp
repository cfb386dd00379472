#pragma once

#include "io/ui/settings_page.hpp"

#include <QRadioButton>
#include <array>

namespace kv {

// The "Data Format" page of the drill import: the NC number format at 0x074
// (language when shown, digits, zero mode, coordinates, units, tool
// diameters in opposite units) and the import coding. The zero mode enables
// the digit counts it leaves meaningful.
class CDrillFormat : public CSettingsPage {
public:
    CDrillFormat(CAM_SETTINGS& settings, bool languageShown, QWidget* parent = nullptr);

    void OnOK() override;
    // Records the format's statement with its keyword text; only a page that
    // shows the language does.
    void RecordDrillFormat() const;

protected:
    void DoDataExchange(DialogExchange& exchange) override;
    void UpdateEnabling() override;

private:
    bool languageShown_;
    int zeroMode_ = 0;
    std::array<QRadioButton*, 4> zeros_{};
};

} // namespace kv
