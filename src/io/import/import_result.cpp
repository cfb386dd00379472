/*
 * Closes an import run: it sets the status text, brings the board's derived values up to date and
 * tells the shell. The refresh runs after failures too, since it works from what the board holds
 * now and not from the result.
 */
#include "io/import/import_result.hpp"

#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_services.hpp"

#include <algorithm>
#include <string>

namespace kv {

namespace {

// The ODB++ name comes first, then the name of a single file; any other number of entries, zero
// included, gives a count.
std::string ImportedText(std::string_view odbName) {
    const IMPORT_CONTEXT& context = ImportContext();
    if (!odbName.empty()) {
        return FormatString("Imported %s", odbName);
    }
    if (context.entriesRead == 1) {
        const std::string& name =
            context.displayName.empty() ? context.file.fileName : context.displayName;
        return FormatString("Imported %s", name);
    }
    return CountText(context.entriesRead, "file", "imported", false);
}

} // namespace

bool ReportImportResult(bool ok, bool showResult, std::string_view odbName) {
    if (!ok) {
        ShowAborted();
    } else if (showResult && StatusIsWorking()) {
        std::string text = ImportedText(odbName);
        if (LastWarningNumber() != 0) {
            text += AppendInParentheses("with warnings");
        }
        SetStatusText(text);
    }
    AfterImportRefresh();
    ImportShellService().RefreshNetsBar();
    return ok;
}

void AfterImportRefresh() {
    BOARD_DATABASE& board = Board();
    // Highest layer 12 gives 13; 255 stays 255.
    board.nextFreeLayer = std::min(255, HighestUsedLayer() + 1);
    board.dataExtents =
        GetLayerSetExtent(SET_OF_SMALL_INTS([](int) { return true; }, 0), true, true);
    ImportShellService().NotifyJobChanged(true, true);
}

} // namespace kv
