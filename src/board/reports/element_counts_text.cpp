/*
 * Turns the element counts by kind into one line of text, long or short; 10 straights and 4 arcs
 * read "14 traces (4 arcs)" in the long form and a plain 14 in the short one.
 */
#include "board/reports/element_counts_text.hpp"

#include "foundation/text/format.hpp"

namespace kv {

std::string FormatElementCounts(const KindCounts& counts) {
    std::string text =
        FormatString("%u traces (%u arcs), %u polygons, %u pads", counts[kStraight] + counts[kArc],
                     counts[kArc], counts[kRegionKind], counts[kFlash]);
    if (counts[kRoutingPath] != 0) {
        text += FormatString(", %u paths", counts[kRoutingPath]);
    }
    return text;
}

std::string FormatElementCountsShort(const KindCounts& counts) {
    std::string text = FormatString("%u, %u, %u", counts[kStraight] + counts[kArc],
                                    counts[kRegionKind], counts[kFlash]);
    if (counts[kRoutingPath] != 0) {
        text += FormatString(", %u", counts[kRoutingPath]);
    }
    return text;
}

} // namespace kv
