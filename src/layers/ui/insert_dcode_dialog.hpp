#pragma once

#include "foundation/ui/dialog_exchange.hpp"

class QButtonGroup;
class QLineEdit;

namespace kv {

class Job;

namespace view {
struct VIEW_PICK_STATE;
}

// "Insert With D Code...": inserted elements take the current D-code
// ("currentDCode") or a specified one ("specifiedDCode", a number 10..99999
// in "number", browsed with "<"). OK stores the choice in the view's pick
// state. Modal, UI thread only.
class CDCodesForInsertDialog final : public ExchangeDialog {
public:
    CDCodesForInsertDialog(Job& job, view::VIEW_PICK_STATE& pick, QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    Job& job_;
    view::VIEW_PICK_STATE& pick_;
    QButtonGroup* modes_;
    QLineEdit* number_;
};

} // namespace kv
