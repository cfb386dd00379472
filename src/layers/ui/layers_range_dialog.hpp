#pragma once

#include "foundation/numbers/int_ranges.hpp"
#include "layers/table/layer_transfers.hpp"

#include <QDialog>
#include <optional>
#include <string>
#include <string_view>

class QLabel;
class QLineEdit;

namespace kv {

// A destination range of layers, "l" or "l-m" (or an abbreviation of "All"),
// typed under a title of the verb, the layer (0: the selected layers) and the
// preposition. A text that is no range keeps the dialog open.
class CLayersRangeDialog : public QDialog {
public:
    CLayersRangeDialog(std::string_view verb, std::string_view preposition, int layer,
                       const std::string& defaultText, QWidget* parent = nullptr);

    // The range OK accepted.
    IntRange Range() const { return range_; }
    QLineEdit& RangeEdit() { return *edit_; }

    void accept() override;

private:
    QLineEdit* edit_ = nullptr;
    IntRange range_;
};

// The range dialog for a transfer, replicate or swap of the layer (0: the
// selected layers) proposing the suggested layer; the range on OK.
std::optional<IntRange> RunLayersRangeDialog(LayerMoveOperation operation, int layer, int suggested,
                                             QWidget* parent);

} // namespace kv
