/*
 * Sweeps a scan line up the outline's box, sorts each line's boundary crossings by x and hands the
 * spans between pairs to the visitor.
 */
#include "geometry/polygon/hatch_lines.hpp"

#include "geometry/polygon/scan_line.hpp"
#include "geometry/records/poly_group.hpp"

#include <algorithm>

namespace kv {

void HatchPolyGroup(const lPOLYGROUP& group, std::int32_t spacing,
                    const std::function<void(const END_PTS&)>& visitor) {
    if (spacing < 1 || group.polys == nullptr) {
        return;
    }
    const lRECT box = group.polys->box;
    // The 64-bit y cannot overflow when stepping past a box top near the 32-bit limit; with miny
    // 0, maxy 10 and spacing 5 only y = 5 is visited.
    for (std::int64_t y = std::int64_t{box.miny} + spacing; y < box.maxy; y += spacing) {
        const auto line = static_cast<std::int32_t>(y);
        std::vector<SCAN_CROSSING> crossings = ScanLineCrossings(group, line);
        std::sort(crossings.begin(), crossings.end(),
                  [](const SCAN_CROSSING& a, const SCAN_CROSSING& b) { return a.x < b.x; });
        // Inside lies between each odd crossing and the next one.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // A pair meeting at one x would give a zero-length segment, so it is passed over.
            if (crossings[i].x != crossings[i + 1].x) {
                visitor({{crossings[i].x, line}, {crossings[i + 1].x, line}});
            }
        }
    }
}

} // namespace kv
