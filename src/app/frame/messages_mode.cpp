/*
 * Translates between message levels and their names, and switches the level together with view
 * drawing. Levels start at -1 and the name table at 0, hence the shift by one in both directions.
 */
#include "app/frame/messages_mode.hpp"

#include "app/document/job_change.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/keywords.hpp"

#include <array>
#include <cstddef>

namespace kv {

namespace {

constexpr std::array<std::string_view, 4> kMessagesModes = {"Background", "Batch", "Interactive",
                                                            "Detailed"};

} // namespace

std::string MessagesModeName(int mode) {
    const int index = mode + 1;
    // Level 2 finds "Detailed" at index 3; a level outside the table gives "?".
    return index >= 0 && index < static_cast<int>(kMessagesModes.size())
               ? std::string(kMessagesModes[static_cast<std::size_t>(index)])
               : std::string("?");
}

bool FindMessagesMode(std::string_view text, int& mode) {
    const int index = FindKeywordByPrefix(text, kMessagesModes);
    if (index < 0) {
        // The caller's mode is left untouched.
        return false;
    }
    mode = index - 1;
    return true;
}

void SetMessagesMode(int mode) {
    // Taken before the level changes. Only crossing between negative and other levels touches
    // drawing, which keeps suspend and resume paired; Batch to Detailed does neither.
    const bool wasBackground = MessageLevel() < 0;
    SetMessageLevel(mode);
    const bool background = MessageLevel() < 0;
    if (background && !wasBackground) {
        SuspendViewDrawing(true);
    } else if (wasBackground && !background) {
        SuspendViewDrawing(false);
        RefreshLayerBars();
    }
    // Recorded on every call, changed or not, under the level read back.
    FileService().RecordMacroStatementCode(kMacroMessagesMode, {MessagesModeName(MessageLevel())});
}

} // namespace kv
