#pragma once

#include "foundation/ui/dialog_exchange.hpp"

#include <cstdint>

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace kv {

class DCODE_TABLE;
class Job;

// The Transcode command's choice of target, kept by its caller between runs:
// the proposal mode (TranscodeTargetMode), the last target taken (0 before
// the first), and the target of the last OK with its record index.
struct TranscodeTargetChoice {
    int mode = 0;
    std::int32_t lastUsed = 0;
    std::int32_t number = 0;
    std::uint32_t index = 0;
};

// "Transcode Selection to D Code": the mode's proposal (first unmapped, the
// current D-code, or the last target when there is one, else the first
// unmapped) in "number" with the D-code's description beside it; the radio
// buttons "firstUnmapped", "current" and "lastUsed" put their number in. OK
// takes a number 4..99999, defines it when new and stores mode, target and
// index in the choice. "browse" picks the number in the D-code table editor
// opened as the chooser "Transcode To D Code"; its OK is this dialog's OK.
class CTranscodeDCDlg final : public ExchangeDialog {
public:
    CTranscodeDCDlg(Job& job, TranscodeTargetChoice& choice, std::int32_t currentDCode,
                    QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    void Propose(int mode);
    void Browse();
    void ShowDescription();

    Job& job_;
    DCODE_TABLE& table_;
    TranscodeTargetChoice& choice_;
    std::int32_t currentDCode_;
    QButtonGroup* modes_;
    QLineEdit* number_;
    QLabel* description_;
};

} // namespace kv
