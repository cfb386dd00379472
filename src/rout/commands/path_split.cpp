/*
 * Cuts the one selected routing path at a length along it and adds both parts as new paths on a
 * given layer. The layer, the selection and the split are checked in that order, and only then
 * does the edit command start, so a refused call changes nothing on the board.
 */
#include "rout/commands/path_split.hpp"

#include "automation/script_arguments.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/routing/routing_leads.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_storage.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/polygon/polygon_split.hpp"
#include "rout/frame/path_command.hpp"

#include <optional>

namespace kv {

namespace {

// At most two shown selected elements are looked at.
constexpr std::uint32_t kElementsLookedAt = 2;

std::optional<ROUTING_PATH> TheOneSelectedPath() {
    std::optional<ROUTING_PATH> found;
    // Counting up to 2 is enough to tell one element from several. The count takes in elements of
    // other kinds, so a single one that is no path passes here but leaves found empty.
    if (CountElementsInLayersUpTo(kSelectedBank, ShownLayersWithData(), kElementsLookedAt) == 1) {
        VisitSelectedPaths([&found] {
            // A copy, so the caller does not depend on the current element once the visit is over.
            found = CurrentRoutingPath();
            return ACT_KEEP;
        });
    }
    if (!found) {
        ErrorBox("Select one routing path only");
    }
    return found;
}

} // namespace

bool SplitSelectedRoutingPathAtLength(double length, std::int32_t layer) {
    if (!CheckScriptIntRange(layer, 1, 255)) {
        return false;
    }
    const std::optional<ROUTING_PATH> path = TheOneSelectedPath();
    if (!path) {
        return false;
    }
    lPOLY first;
    lPOLY second;
    if (!SplitPolygonAtLength(path->path, length, first, second)) {
        return false;
    }
    const CBusyScope busy(2);
    EditCommandScope command;
    return command.Run([&] {
        REGION* region = OpenRegion({kNewUnselectedBank, layer, -1}, kRoutingPath, path->tool);
        for (const lPOLY* piece : {&first, &second}) {
            auto* record = new ROUTING_PATH_RECORD;
            // Only the contour and the tool carry over from the source path.
            MakeRoutingPath(record->path, *piece, path->tool, 0, 0);
            AddRecordToRegion(region, record);
        }
        // Runs once after both parts are in the region, so they are committed together.
        CommitNewElements(true, false);
        return true;
    });
}

} // namespace kv
