/*
 * Tests collinearity with two exact cross products about s2's start; a zero-length s2 gives true.
 */
#include "geometry/primitives/lines.hpp"

#include "geometry/primitives/exact.hpp"

namespace kv {

bool SegmentsCollinear(const END_PTS& s1, const END_PTS& s2) {
    return CrossAbout(s2.start, s2.end, s1.start) == 0 && CrossAbout(s2.start, s2.end, s1.end) == 0;
}

} // namespace kv
