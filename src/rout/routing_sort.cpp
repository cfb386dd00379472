/*
 * Reorders the routing paths of the chosen layers for less travel and stores the order as their
 * precedence. Each layer is measured, ordered and measured again on its own, and its paths are
 * renumbered only when the new order is shorter. The summed lengths feed one report, after which
 * the view is told to show the precedences. All of it runs inside one edit command.
 */
#include "rout/routing_sort.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_services.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/document_services.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/primitives/point.hpp"
#include "io/nc/export_path_order.hpp"
#include "io/nc/export_paths.hpp"
#include "rout/path_length_report.hpp"
#include "rout/rout_view_services.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kv {

namespace {

// Precedence k for the k-th path; each path that changes is recorded for undo.
void NumberPathsInOrder(std::span<const EXPORT_PATH> paths) {
    // Keyed by the address of the path inside its record, so the export list must point at the
    // board's own paths for the lookup below to match.
    std::unordered_map<const ROUTING_PATH*, std::int32_t> numbers;
    std::unordered_set<REGION*> seen;
    std::vector<REGION*> regions;
    std::int32_t k = 0;
    for (const EXPORT_PATH& path : paths) {
        numbers.emplace(path.path, ++k);
        if (seen.insert(path.region).second) {
            regions.push_back(path.region);
        }
    }
    // The undo calls need the record, which the list entry is not asked for here, so the regions
    // that hold listed paths are walked to find it.
    for (REGION* region : regions) {
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            ROUTING_PATH& path = static_cast<ROUTING_PATH_RECORD*>(record)->path;
            const auto number = numbers.find(&path);
            // Paths outside the list keep their precedence, and those that already have the right
            // number get no undo record.
            if (number == numbers.end() || path.precedence == number->second) {
                continue;
            }
            // The state is recorded on both sides of the change, first with the old precedence and
            // then with the new one.
            RecordUndoElement(1, region, record);
            path.precedence = number->second;
            RecordUndoElement(0, region, record);
        }
    }
}

} // namespace

void SortRoutingPathsInLayers(const SET_OF_SMALL_INTS& layers) {
    const CBusyScope busy(1);
    EditCommandScope command;
    command.Run([&layers] {
        BoardViewService().ClearPickedElement();
        FileService().RecordMacroStatementCode(kMacroRoutingSort, {layers.ToText(), std::string()});
        double oldLength = 0.0;
        double newLength = 0.0;
        EXPORT_PATH_LIST list;
        // One layer at a time, so numbering starts at 1 on each and one layer's order can be kept
        // while another's is dropped.
        layers.ForEach([&](int layer) {
            SET_OF_SMALL_INTS one;
            one.Set(layer, true);
            BuildExportPathList(list, one);
            const double before = ExportPathsTravelLength(list.paths, ORIGIN);
            OrderExportPaths(list.paths, false);
            const double after = ExportPathsTravelLength(list.paths, ORIGIN);
            oldLength += before;
            // A layer that does not get shorter counts with its old length. With 500 to 300 on one
            // layer and 300 to 350 on another, the totals are 800 and 600, reported as 25%
            // shorter, and only the first is renumbered.
            if (before > after) {
                newLength += after;
                NumberPathsInOrder(list.paths);
            } else {
                newLength += before;
            }
        });
        // The new total cannot exceed the old one, so there is no longer result to ask about.
        if (ReportPathLengthChange(oldLength, newLength, false) ==
            PathLengthReport::kNothingMeasured) {
            InfoBox("Could not find any routing paths");
        }
        // Holds only if at least one layer was improved; otherwise the job is not reported as
        // changed.
        if (oldLength > newLength) {
            DocumentService().NotifyJobChanged(false, false);
        }
        RoutViewService().EndSetPrecedenceTool();
        RoutViewService().SetShowPrecedence(true);
        return true;
    });
}

} // namespace kv
