#pragma once

#include "foundation/ui/dialog_exchange.hpp"

class QLineEdit;
class QRadioButton;

namespace kv {

class CommandTable;

// "Select Pads/Polygons By Ratio In Current Layer": the wall thickness
// ("2069", a length), aspect ("2070") or area ("2021") ratio with their
// limits ("1231", "2058", each above 0) and larger ("2071") or smaller
// ("2072"). OK stores them in the rule kept for the run.
class CSelectPadsByRatio : public ExchangeDialog {
public:
    explicit CSelectPadsByRatio(QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    QLineEdit* thickness_;
    QRadioButton* aspect_;
    QRadioButton* area_;
    QLineEdit* aspectLimit_;
    QLineEdit* areaLimit_;
    QRadioButton* larger_;
    QRadioButton* smaller_;
};

// 34075: the dialog, then the ratio selection on the current layer and its
// information box; enabled while the board holds a layer.
void AddPadRatioCommand(CommandTable& commands, QWidget* parent);

} // namespace kv
