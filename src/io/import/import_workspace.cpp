/*
 * Hands out NC tool numbers during one read: the constructor gathers the unused ones in ascending
 * order, and each new key takes the first that is left.
 */
#include "io/import/import_workspace.hpp"

#include "board/store/board_database.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "io/import/import_context.hpp"

namespace kv {

IMPORT_WORKSPACE::IMPORT_WORKSPACE() {
    IMPORT_CONTEXT& context = ImportContext();
    // Throwing here runs no destructor, so the flag of the workspace already open stays set.
    if (context.workspaceOpen) {
        throw QXT_EXCEPTION(std::string("ImportWorkspace"));
    }
    for (int tool = 1; tool <= 255; ++tool) {
        if (IsNCToolUnused(BoardTools(), BoardDCodes(), static_cast<std::uint32_t>(tool))) {
            freeTools_.push_back(tool);
        }
    }
    context.workspaceOpen = true;
}

IMPORT_WORKSPACE::~IMPORT_WORKSPACE() {
    ImportContext().workspaceOpen = false;
}

int IMPORT_WORKSPACE::TakeToolForDCode(std::pair<std::int32_t, std::uint8_t> key,
                                       std::int32_t dcode) {
    // With 3 and 7 free, the first key gets 3, a second key 7, and the first key again 3.
    if (const auto found = assigned_.find(key); found != assigned_.end()) {
        return found->second;
    }
    if (freeTools_.empty()) {
        ThrowError("No tool numbers available for D Code #%d", dcode);
    }
    const int tool = freeTools_.front();
    freeTools_.erase(freeTools_.begin());
    assigned_.emplace(key, tool);
    return tool;
}

} // namespace kv
