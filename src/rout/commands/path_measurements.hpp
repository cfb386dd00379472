#pragma once

#include <cstdint>
#include <string>

namespace kv {

// The selected routing paths measured: their number, summed length and
// routed area, and the shortest edge of any (0xFFFFFFFF without edges).
struct PATH_MEASUREMENTS {
    int count = 0;
    double length = 0;
    double area = 0;
    std::uint32_t shortestEdge = 0xFFFFFFFF;
};

PATH_MEASUREMENTS MeasureSelectedPaths();

// "<n> paths\nLength: ...\nShortest Edge: ...\nEnclosed Area: ..." in the
// display units.
std::string PathMeasurementsText(const PATH_MEASUREMENTS& measured);

// Routing ▸ Selection Measurements: the text in an information box, or
// "There are no routing paths in selection".
void ShowSelectionMeasurements();

} // namespace kv
