#pragma once

#include "foundation/ui/property_sheet.hpp"

#include <cstdint>
#include <string>

class QCheckBox;
class QLineEdit;

namespace kv {

class Job;

// "Snap Settings", the last page of "Snap To Padmaster": the snap tolerance
// ("tolerance", a dimension in the display units; 0 has no limit), "Snap
// &traces in addition to pads" ("traces") and "S&elect result"
// ("selectResult"). OK writes the tolerance and the two bits back.
class CSnapToPadmaster final : public CPropertyPage {
public:
    CSnapToPadmaster(std::int32_t& tolerance, std::uint8_t& options, QWidget* parent = nullptr);

    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    std::int32_t& tolerance_;
    std::uint8_t& options_;
    std::string toleranceText_;
    bool traces_;
    bool selectResult_;
    QLineEdit* toleranceEdit_;
    QCheckBox* tracesBox_;
    QCheckBox* selectBox_;
};

// Command 32855: the "Snap To Padmaster" sheet (layers and padmaster,
// options, snap settings), then the snap of the chosen layers. Cancel
// changes nothing.
void RunSnapToPadmasterSheet(Job& job);

} // namespace kv
