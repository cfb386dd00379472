#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/hatch_lines.hpp"
#include "geometry/records/poly_group.hpp"
#include "poly_test_shapes.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

std::vector<END_PTS> Hatch(const lPOLYGROUP& group, std::int32_t spacing) {
    std::vector<END_PTS> lines;
    HatchPolyGroup(group, spacing, [&lines](const END_PTS& s) { lines.push_back(s); });
    return lines;
}

TEST(HatchLines, SquaresRingsAndSpacings) {
    const lPOLYGROUP square(SquarePoly(0, 0, 1000));
    EXPECT_EQ(Hatch(square, 300),
              (std::vector<END_PTS>{
                  {{0, 300}, {1000, 300}}, {{0, 600}, {1000, 600}}, {{0, 900}, {1000, 900}}}));
    // A line on the top edge is not hatched; spacings below 1 hatch nothing.
    EXPECT_EQ(Hatch(square, 500).size(), 1U);
    EXPECT_TRUE(Hatch(square, 0).empty());
    EXPECT_TRUE(Hatch(square, -5).empty());

    // Lines through the hole stop at it, lines along its edges pass by.
    lPOLYGROUP ring(SquarePoly(0, 0, 1000));
    ring.AddHole(new lPOLY(SquarePoly(400, 400, 200)));
    EXPECT_EQ(Hatch(ring, 250), (std::vector<END_PTS>{{{0, 250}, {1000, 250}},
                                                      {{0, 500}, {400, 500}},
                                                      {{600, 500}, {1000, 500}},
                                                      {{0, 750}, {1000, 750}}}));
    EXPECT_EQ(Hatch(ring, 200)[1], (END_PTS{{0, 400}, {1000, 400}}));
}

// Lines through arcs end on the circle; through a vertex touched from above
// the outline does not break them.
TEST(HatchLines, ArcsAndTouchingVertices) {
    const lPOLYGROUP circle(CirclePolygon({0, 0}, 1000));
    const std::vector<END_PTS> lines = Hatch(circle, 100);
    ASSERT_EQ(lines.size(), 19U);
    for (const END_PTS& s : lines) {
        const double half = std::sqrt(1e6 - static_cast<double>(s.start.y) * s.start.y);
        EXPECT_NEAR(s.start.x, -half, 1) << s.start.y;
        EXPECT_NEAR(s.end.x, half, 1) << s.start.y;
    }
    // A W: the middle vertex touches y = 500 from above.
    const lPOLYGROUP w(PointPoly({{0, 0}, {1000, 0}, {1000, 1000}, {500, 500}, {0, 1000}}));
    EXPECT_EQ(Hatch(w, 500), (std::vector<END_PTS>{{{0, 500}, {1000, 500}}}));
}

} // namespace

} // namespace kv
