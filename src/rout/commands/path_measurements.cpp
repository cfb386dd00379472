/*
 * Measures the selected routing paths and shows the totals in a box. MeasureSelectedPaths visits
 * each path without changing it and gathers the sums, PathMeasurementsText formats them, and
 * ShowSelectionMeasurements joins the two and handles a selection without paths.
 */
#include "rout/commands/path_measurements.hpp"

#include "board/routing/routing_path.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "rout/frame/path_command.hpp"

#include <algorithm>

namespace kv {

PATH_MEASUREMENTS MeasureSelectedPaths() {
    PATH_MEASUREMENTS measured;
    VisitSelectedPaths([&measured] {
        const ROUTING_PATH& path = CurrentRoutingPath();
        ++measured.count;
        measured.length += GetRoutingPathLength(path);
        measured.area += GetRoutedArea(path);
        // A minimum over all paths, not a sum: shortest edges of 300 and 120 give 120. The start
        // value 0xFFFFFFFF gives way to any smaller length.
        measured.shortestEdge = std::min(measured.shortestEdge, GetShortestEdgeLength(path));
        return ACT_KEEP;
    });
    return measured;
}

std::string PathMeasurementsText(const PATH_MEASUREMENTS& measured) {
    const std::string units(CurrentUnitsName());
    return FormatString("%s\nLength: %s %s\nShortest Edge: %s %s\nEnclosed Area: %s",
                        CountTextLower(measured.count, "path", true, false).c_str(),
                        FormatLengthDouble(measured.length).c_str(), units.c_str(),
                        FormatLengthDouble(measured.shortestEdge).c_str(), units.c_str(),
                        FormatArea(measured.area, true, -1).c_str());
}

void ShowSelectionMeasurements() {
    PATH_MEASUREMENTS measured;
    {
        // The inner block ends the busy scope before a box opens and waits for the user.
        const CBusyScope busy(2);
        measured = MeasureSelectedPaths();
    }
    // Without this test the text would show the start value 0xFFFFFFFF as the shortest edge.
    if (measured.count == 0) {
        InfoBoxText("There are no routing paths in selection");
        return;
    }
    InfoBoxText(PathMeasurementsText(measured));
}

} // namespace kv
