#pragma once

#include "foundation/ui/dialog_exchange.hpp"

#include <cstdint>

class QCheckBox;
class QLineEdit;

namespace kv {

class CLayersCombo;
class CommandTable;

// The selection by intersection's choices kept for the run: the reference
// and destination layers, the margin (database units) and the engine's
// flags.
struct INTERSECTION_SELECTION_CHOICE {
    int reference = 1;
    int destination = 1;
    std::int32_t margin = 0;
    std::uint32_t flags = 0;
};
INTERSECTION_SELECTION_CHOICE& IntersectionSelectionChoice();

// "Select By Intersection": the reference ("reference") and destination
// ("destination") layers among the shown layers holding selected elements,
// the four tests and the same-polarity check ("1820", "1821", "1822", "1111",
// "1959") and the margin ("margin", a dimension). OK stores them in the
// choice.
class CSelByIntDlg : public ExchangeDialog {
public:
    explicit CSelByIntDlg(QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    CLayersCombo* reference_;
    CLayersCombo* destination_;
    QCheckBox* checks_[5];
    QLineEdit* margin_;
};

// 33281: the dialog, then on OK the selection by intersection of the current
// job with its choices.
void AddSelectByIntersectionCommand(CommandTable& commands, QWidget* parent);

} // namespace kv
