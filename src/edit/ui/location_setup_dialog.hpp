#pragma once

#include "foundation/ui/dialog_exchange.hpp"

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace kv {

class CAM_SETTINGS;
struct TEXT_TOOL_STATE;

// The values of "Location and Dimensioning Tool Setup". The height in
// database units; font indexes the 24 table fonts.
struct LOCATION_SETUP {
    std::int32_t height = 0;
    int font = 0;
    int digits = 3;
    bool exactDigits = false;
    bool appendUnits = true;
    bool extendBars = false;
    bool horOrVert = false;
    bool orientationFromSize = false;
    std::string tolerance;
};

LOCATION_SETUP LocationSetupFromSettings(const CAM_SETTINGS& settings,
                                         const TEXT_TOOL_STATE& state);
void StoreLocationSetup(const LOCATION_SETUP& setup, CAM_SETTINGS& settings,
                        TEXT_TOOL_STATE& state);
// The option text OK records: "Height", "Font", "AspectRatio", the digits
// as "ExactDigits" or "MaxDigits", "ExtendBars", "HorOrVert", "AppendUnits".
std::string LocationSetupOptions(const LOCATION_SETUP& setup, const CAM_SETTINGS& settings);

// OK checks the height (a length) and the digits (0..6), and stays open on
// a refusal.
class CInsLocDlg final : public ExchangeDialog {
public:
    CInsLocDlg(LOCATION_SETUP& setup, QWidget* parent);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    LOCATION_SETUP& setup_;
    QLineEdit* height_;
    QComboBox* font_;
    QLineEdit* digits_;
    QRadioButton* maximum_;
    QRadioButton* exactly_;
    QCheckBox* appendUnits_;
    QCheckBox* extendBars_;
    QCheckBox* horOrVert_;
    QCheckBox* orientation_;
    QLineEdit* tolerance_;
};

} // namespace kv
