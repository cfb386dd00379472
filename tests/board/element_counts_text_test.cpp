/*
 * Checks the full and short texts made from one set of element counts.
 */
#include "board/reports/element_counts_text.hpp"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(ElementCountsTextTest, ArcsCountAmongTracesAndPathsOnlyWhenPresent) {
    struct Case {
        KindCounts counts;
        const char* full;
        const char* brief;
    };
    // Traces are the second and third counts added, so 3 + 1 gives 4. Paths appear only in the
    // last case, and its 9 in neither text.
    const Case cases[] = {
        {{2, 3, 1, 0, 0, 0}, "4 traces (1 arcs), 0 polygons, 2 pads", "4, 0, 2"},
        {{5, 3, 1, 2, 0, 0}, "4 traces (1 arcs), 2 polygons, 5 pads", "4, 2, 5"},
        {{1, 0, 0, 0, 7, 9}, "0 traces (0 arcs), 0 polygons, 1 pads, 7 paths", "0, 0, 1, 7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatElementCounts(c.counts), c.full);
        EXPECT_EQ(FormatElementCountsShort(c.counts), c.brief);
    }
}

} // namespace
} // namespace kv
