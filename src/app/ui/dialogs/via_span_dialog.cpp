/*
 * Edits the layer span of a via layer through a modal checklist. The set read from the layer is
 * shared with the list by address, and after OK the same set is handed on to be stored.
 */
#include "app/ui/dialogs/via_span_dialog.hpp"

#include "app/ui/controls/layer_checklists.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "layers/table/layer_via_span.hpp"

#include <string>

namespace kv {

bool RunViaSpanDialog(int layer, QWidget* parent) {
    SET_OF_SMALL_INTS picked = ViaSpanOfLayer(layer);
    const std::string prompt = FormatString(
        "Pick the range of board layers crossed by via layer %d. Pick first and last or a range",
        layer);
    CLayersListDialog dialog(&picked, kListBoardLayers, "Pick range of board layers", 0,
                             prompt.c_str(), {}, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // A refused span is reported once and the dialog is not reopened; the result is still true.
    if (const std::string error = SetViaSpanFromPicked(layer, picked); !error.empty()) {
        ErrorBoxText(error);
    }
    return true;
}

} // namespace kv
