/*
 * Snaps elements of several layers onto the flashes shown in one padmaster layer. The flash points
 * go into a search tree, whose nearest-point lookup serves as the snap function of an ELEMENT_SNAP
 * walk. The walk and the commit run inside one edit command.
 */
#include "edit/snap/padmaster_snap.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/walks/action_loop.hpp"
#include "edit/align/pad_matching.hpp"
#include "edit/snap/grid_snap.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "geometry/search/point_tree.hpp"
#include "platform/wait_cursor.hpp"

#include <vector>

namespace kv {

bool SnapToPadmaster(const PADMASTER_SNAP& request) {
    const auto on = [&request](std::uint8_t bit) { return (request.options & bit) != 0; };
    FileService().RecordMacroStatementCode(
        kMacroSnapToPadmaster, {request.padmaster, on(kSnapInsideFrame), on(kSnapCurrentDCode),
                                request.tolerance, on(kSnapTraces)});
    const std::vector<lPOINT> pads = ShownFlashPoints(request.padmaster);
    // Leaves before the edit command is opened, so a padmaster without pads starts no edit.
    if (pads.empty()) {
        ReportError(kErrNoPadsInLayer, request.padmaster);
        return false;
    }
    const WaitCursorScope wait;
    QT1P<lPOINT> tree = BuildPointTree(pads);
    // The lambda refers to the tree, which must therefore outlive the limit. If no nearest point
    // is found, p itself comes back, and SnapPoint takes that as no move.
    const SNAP_LIMIT limit{[&tree](lPOINT p) { return FindNearestPoint(tree, p).value_or(p); },
                           request.tolerance};
    SET_OF_SMALL_INTS layers = request.layers;
    layers.Set(request.padmaster, false);
    // With the option set but no current D-code given, the filter stays empty and elements of
    // every D-code pass.
    ELEMENT_SNAP run(limit, on(kSnapCurrentDCode) ? request.currentDCode : std::nullopt);
    EditCommandScope command;
    return command.Run([&] {
        if (on(kSnapSelectResult)) {
            SetAllSelected(false);
        }
        if (!ForEachLayerOfSet(on(kSnapInsideFrame), run.Table(on(kSnapTraces)), layers)) {
            return false;
        }
        CommitNewElementsRedraw(on(kSnapSelectResult), true, false);
        ShowCountMessage(run.Changed(), "element", "snapped", false);
        return true;
    });
}

} // namespace kv
