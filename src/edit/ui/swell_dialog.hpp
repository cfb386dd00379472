#pragma once

#include "board/dcodes/dcode_ranges.hpp"
#include "edit/swell_amount.hpp"
#include "foundation/ui/dialog_exchange.hpp"

#include <cstdint>

class QCheckBox;
class QLineEdit;

namespace kv {

class DCODE_TABLE;

// What "Swell Selection" shows and gives back.
struct SWELL_DIALOG_VALUES {
    SWELL_AMOUNT amount;
    DC_RANGE range;
    std::uint8_t options = 0;
};

// "Swell Selection": "&By:" a length, or a percentage when the text holds
// '%'; "&Transcode to:" a D-code range; the two swell options. OK writes the
// values back.
class CSwellDlg final : public ExchangeDialog {
public:
    CSwellDlg(SWELL_DIALOG_VALUES& values, const DCODE_TABLE& dcodes, QWidget* parent);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    SWELL_DIALOG_VALUES& values_;
    const DCODE_TABLE& dcodes_;
    QLineEdit* amount_;
    QLineEdit* range_;
    QCheckBox* transcodeAll_;
    QCheckBox* sharpCorners_;
};

// Adds "Swell (inflate or deflate) selection" (33261) to the main frame's
// table: the dialog over the remembered amount and the settings record, then
// the swell.
void InstallSwellCommand();

} // namespace kv
