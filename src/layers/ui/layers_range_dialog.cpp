/*
 * Asks for a destination range of layers and hands it back as numbers. RunLayersRangeDialog turns
 * the operation into title words, runs the dialog modally and reads Range() after OK. In between,
 * accept() is the gate: it parses the text and stores the range before the dialog can close with
 * Accepted, so Range() means something only after that result.
 */
#include "layers/ui/layers_range_dialog.hpp"

#include "board/layers/layer_sets.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/field_refusal.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kv {

namespace {

constexpr int kHighestLayer = 255;

// "Transfer", "To" and layer 5 give "Transfer Layer 5 To"; layer 0 gives "Transfer Selected Layers
// To". With an empty preposition the verb stands alone and the layer is ignored.
std::string RangeDialogTitle(std::string_view verb, std::string_view preposition, int layer) {
    std::string title(verb);
    if (!preposition.empty()) {
        title += layer != 0 ? FormatString(" Layer %d ", layer) : std::string(" Selected Layers ");
        title += preposition;
    }
    return title;
}

const char* MoveVerb(LayerMoveOperation operation) {
    switch (operation) {
    case LayerMoveOperation::Transfer:
        return "Transfer";
    case LayerMoveOperation::Replicate:
        return "Replicate";
    case LayerMoveOperation::Swap:
        return "Swap";
    }
    // Reached only by a value outside the three enumerators; the title then has no verb.
    return "";
}

} // namespace

CLayersRangeDialog::CLayersRangeDialog(std::string_view verb, std::string_view preposition,
                                       int layer, const std::string& defaultText, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QString::fromStdString(RangeDialogTitle(verb, preposition, layer)));
    auto* layout = new QVBoxLayout(this);
    const bool several = !preposition.empty() && layer == 0;
    layout->addWidget(
        new QLabel(several ? QStringLiteral("Layers range:") : QStringLiteral("Layer(s):"), this));
    edit_ = new QLineEdit(QString::fromStdString(defaultText), this);
    edit_->setObjectName(QStringLiteral("1299"));
    // With the proposal selected, the first key typed replaces it.
    edit_->selectAll();
    layout->addWidget(edit_);
    layout->addWidget(MakeDialogOkCancel(*this));
}

void CLayersRangeDialog::accept() {
    const std::string text = edit_->text().toStdString();
    // Parsed into a local, so a refused text leaves range_ as it was.
    IntRange range;
    // Layer 0 names no layer: the message's own bounds hold.
    if (!ParseLayerRange(range, text) || range.first < 1) {
        RefuseField(*edit_, FormatString("%s is not a valid layer range.\nEnter a range (l or "
                                         "l-m)\nWhere l and m are numbers between 1 and %d",
                                         text, kHighestLayer));
        // Returning before QDialog::accept() is what keeps the dialog open.
        return;
    }
    range_ = range;
    QDialog::accept();
}

std::optional<IntRange> RunLayersRangeDialog(LayerMoveOperation operation, int layer, int suggested,
                                             QWidget* parent) {
    CLayersRangeDialog dialog(MoveVerb(operation),
                              operation == LayerMoveOperation::Swap ? "With" : "To", layer,
                              FormatString("%d", suggested), parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Range();
}

} // namespace kv
