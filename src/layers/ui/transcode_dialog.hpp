#pragma once

#include "board/dcodes/dcode_ranges.hpp"
#include "foundation/ui/dialog_exchange.hpp"
#include "layers/dcodes/dcode_operations.hpp"

#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace kv {

class CLayersCombo;
class Job;

// The frame choice of the Transcode dialog, kept for the program's run.
int& SessionTranscodeFrameChoice();

// "Transcode" of the D-code table editor: the target range ("All" for every
// defined D-code; refused with "%s is not a valid D Code range" otherwise),
// the swell amount, "O&nly" (the current layer: the view's all-layers flag
// inverted, a change recorded) over the shown layers, and the frame choice.
// OK writes the range and the swell back.
class CTranscodeDlg final : public ExchangeDialog {
public:
    CTranscodeDlg(Job& job, DC_RANGE& range, std::int32_t& swell, QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    Job& job_;
    DC_RANGE& range_;
    std::int32_t& swell_;
    QLineEdit* rangeEdit_;
    QLineEdit* swellEdit_;
    QCheckBox* only_;
    CLayersCombo* layers_;
    QButtonGroup* frame_;
};

// Refuses the field when the text is no D-code range: the message box, the
// focus on the field, the exchange failed.
void ValidateDCodeRangeField(DialogExchange& exchange, QWidget* field, const std::string& text,
                             const DCODE_TABLE& table, DC_RANGE& range);

} // namespace kv
