/*
 * Compares UniteOrContain, the union of one pair of polygon groups, with BooleanUnionGroups on
 * equal operands. One operand is a pour with 36 holes, the other a shape placed to hit, miss, fill
 * or sit inside chosen holes. The result kinds must agree before area, hole count and tag are
 * compared.
 */
#include "geometry/polygon/draw_outlines.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/records/poly_lists.hpp"
#include "poly_test_shapes.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

// Holes 16,000 apart on a 6 by 6 grid from (10,000, 10,000): squares 3,000
// a side in the even cells, circles 3,000 across in the odd ones.
constexpr std::int32_t kHoleStep = 16000;
constexpr std::int32_t kHoleSize = 3000;

// The square 0..100,000 holed by the grid, moved by the offset.
lPOLYGROUP HoledPour(lPOINT offset) {
    lPOLYGROUP pour(BoxPoly(offset.x, offset.y, offset.x + 100000, offset.y + 100000));
    for (std::int32_t i = 0; i < 6; ++i) {
        for (std::int32_t j = 0; j < 6; ++j) {
            // Centres run from 10,000 to 10,000 + 5 * 16,000 = 90,000, so with a half size of
            // 1,500 the holes end at 91,500 and leave a solid rim 8,500 wide on each side.
            const std::int32_t cx = offset.x + 10000 + i * kHoleStep;
            const std::int32_t cy = offset.y + 10000 + j * kHoleStep;
            // The parity decides which kind of hole a test box meets: cell (2, 2) is a square
            // round (42,000, 42,000), cell (1, 2) a circle round (26,000, 42,000).
            if ((i + j) % 2 == 0) {
                auto* hole = new lPOLY(BoxPoly(cx - kHoleSize / 2, cy - kHoleSize / 2,
                                               cx + kHoleSize / 2, cy + kHoleSize / 2));
                hole->SetOrientation(0);
                pour.AddHole(hole);
            } else {
                AddCircleToGroup(pour, cx, cy, kHoleSize);
            }
        }
    }
    return pour;
}

struct UNTOUCHED_HOLES_CASE {
    std::string name;
    lPOLYGROUP other;
};

// The pair union against the engine run on the whole operands: the same
// answer, the same area and the same holes, in either order.
TEST(UntouchedHoles, PairUnionKeepsTheEnginesAnswer) {
    const lPOLYGROUP pour = HoledPour({0, 0});
    // These coordinates depend on the grid step and hole size. The square hole at (42,000, 42,000)
    // spans 40,500 to 43,500, so the box from 41,800 to 42,200 lies in it without contact. The
    // round hole at (26,000, 42,000) reaches y 43,500, so a box starting at 43,200 dips into it.
    // The second pour starts at x 56,000 and covers the first one's hole columns at 58,000, 74,000
    // and 90,000.
    const std::vector<UNTOUCHED_HOLES_CASE> cases = {
        {"across the outline", lPOLYGROUP(BoxPoly(95000, 40000, 120000, 60000))},
        {"across the outline and a hole", lPOLYGROUP(BoxPoly(89000, 41000, 120000, 43000))},
        {"over a square hole", lPOLYGROUP(BoxPoly(40000, 40000, 44000, 44000))},
        {"over a round hole", lPOLYGROUP(BoxPoly(24000, 40000, 28000, 44000))},
        {"into a round hole's bulge", lPOLYGROUP(BoxPoly(25500, 43200, 26500, 50000))},
        {"inside the solid", lPOLYGROUP(BoxPoly(2000, 2000, 4000, 4000))},
        {"inside a square hole", lPOLYGROUP(BoxPoly(41800, 41800, 42200, 42200))},
        {"another holed pour", HoledPour({56000, 3000})},
    };
    for (const UNTOUCHED_HOLES_CASE& c : cases) {
        for (const bool swap : {false, true}) {
            const lPOLYGROUP& first = swap ? c.other : pour;
            const lPOLYGROUP& second = swap ? pour : c.other;
            GROUP_EDGE_TREES wholeA(first);
            GROUP_EDGE_TREES wholeB(second);
            const UNION_RESULT expected = BooleanUnionGroups(wholeA, wholeB);
            // Each run gets its own trees, so nothing one union does to them can affect the other.
            GROUP_EDGE_TREES a(first);
            GROUP_EDGE_TREES b(second);
            const UNION_RESULT united = UniteOrContain(a, b);
            const std::string label = c.name + (swap ? " (swapped)" : "");
            ASSERT_EQ(united.kind, expected.kind) << label;
            // Without a merge there is no single result group, and the lambda below would wrongly
            // pick operand B.
            if (united.kind == UNION_KIND::NoMerge) {
                continue;
            }
            // The pointer is borrowed from the result or from an operand's trees, so those must
            // outlive its use.
            const auto result = [](const UNION_RESULT& r, const GROUP_EDGE_TREES& x,
                                   const GROUP_EDGE_TREES& y) -> const lPOLYGROUP* {
                return r.kind == UNION_KIND::NewGroup   ? r.group->group
                       : r.kind == UNION_KIND::OperandA ? x.group
                                                        : y.group;
            };
            const lPOLYGROUP* got = result(united, a, b);
            const lPOLYGROUP* want = result(expected, wholeA, wholeB);
            EXPECT_NEAR(PolyGroupArea(got), PolyGroupArea(want), 1.0) << label;
            EXPECT_EQ(HoleCountOf(got), HoleCountOf(want)) << label;
            EXPECT_EQ(got->tag, want->tag) << label;
        }
    }
}

} // namespace
} // namespace kv
