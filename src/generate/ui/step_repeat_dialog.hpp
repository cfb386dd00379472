#pragma once

#include "foundation/ui/dialog_exchange.hpp"
#include "generate/step/step_repeat_run.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv {

// What the "Step And Repeat" dialog edits: the step mode, the numbers of
// images, the steps as texts in the display units, and whether blocks stay.
struct SR_DIALOG_VALUES {
    StepMode stepMode = StepMode::Corresponding;
    std::int32_t kx = 2;
    std::int32_t ky = 2;
    std::string dxText;
    std::string dyText;
    bool useBlocks = true;
};

// Whether parameters in a step mode stay within the limits; the dialog keeps
// itself open on the step otherwise.
using StepRepeatFits = std::function<bool(const SR_PARAMS& params, StepMode mode)>;

// "Step And Repeat Selected Elements", or in change mode "Change Step And
// Repeat Parameters" without the blocks check box. Counts from 1 up to the
// most images in all, steps as coordinates; "<" takes the held measurement's
// absolute x and y. Fields "kx", "ky", "dx", "dy", "stepMode0".."stepMode2",
// "useBlocks", "measured". Modal, UI thread only.
class CDialogSR final : public ExchangeDialog {
public:
    CDialogSR(SR_DIALOG_VALUES& values, bool changeMode, StepRepeatFits fits,
              QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    void TakeMeasurement();

    SR_DIALOG_VALUES& values_;
    StepRepeatFits fits_;
    std::array<QRadioButton*, 3> modes_{};
    QLineEdit* kx_;
    QLineEdit* ky_;
    QLineEdit* dx_;
    QLineEdit* dy_;
    QPushButton* measured_;
    QCheckBox* useBlocks_ = nullptr;
};

} // namespace kv
