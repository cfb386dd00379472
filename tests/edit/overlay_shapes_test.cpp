#include "edit/overlay_shapes.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace kv {
namespace {

// Each arc tool over the chord (0,0)-(100,0): its centre and its stored
// (clockwise) ends relative to it; a counter-clockwise arc keeps its
// clockwise twin, marked.
TEST(OverlayShapesTest, EachArcToolBuildsItsArcFromTheChordAndTheThirdPoint) {
    const END_PTS chord{{0, 0}, {100, 0}};
    const struct {
        ArcTool tool;
        lPOINT p;
        bool ccw;
        std::optional<lARC> arc;
    } cases[] = {
        // Through the chord's ends and p, from the chord's start to p.
        {ArcTool::kThreePoint, {50, 50}, false, lARC{{-50, 0}, {0, 50}, {50, 0}, 50, 0}},
        {ArcTool::kThreePoint, {50, 50}, true, lARC{{0, 50}, {-50, 0}, {50, 0}, 50, 0}},
        // A third point on the chord's line: no centre.
        {ArcTool::kThreePoint, {200, 0}, false, std::nullopt},
        // Tangent at the chord's end to the line towards p.
        {ArcTool::kChordTangent, {100, 70}, false, lARC{{-50, 0}, {50, 0}, {50, 0}, 50, 0}},
        {ArcTool::kChordTangent, {200, 0}, false, std::nullopt},
        // Through p: over the top clockwise, under it counter-clockwise,
        // whatever the flag.
        {ArcTool::kChordPoint, {50, 50}, true, lARC{{-50, 0}, {50, 0}, {50, 0}, 50, 0}},
        {ArcTool::kChordPoint, {50, -50}, false, lARC{{50, 0}, {-50, 0}, {50, 0}, 50, 0}},
        // About the chord's start, from its end round to the direction of p;
        // the flag exchanges the ends.
        {ArcTool::kCentre, {0, -30}, false, lARC{{100, 0}, {0, -100}, {0, 0}, 100, 0}},
        {ArcTool::kCentre, {0, -30}, true, lARC{{0, -100}, {100, 0}, {0, 0}, 100, 0}},
        {ArcTool::kCentre, {0, 0}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tool));
        SCOPED_TRACE(c.ccw);
        const std::optional<lARC> arc = ToolArc(c.tool, chord, c.p, c.ccw);
        ASSERT_EQ(arc.has_value(), c.arc.has_value());
        if (arc) {
            EXPECT_EQ(arc->centre, c.arc->centre);
            EXPECT_EQ(arc->start, c.arc->start);
            EXPECT_EQ(arc->end, c.arc->end);
            EXPECT_EQ(arc->radius, c.arc->radius);
        }
    }
    // The chord-and-point arc passes through its point.
    const std::optional<lARC> under = ToolArc(ArcTool::kChordPoint, chord, {50, -50}, false);
    ASSERT_TRUE(under);
    EXPECT_NE(under->mask & kTwinMaskBit, 0);
    EXPECT_TRUE(under->InSweep({0, -50}));
}

// The 90-degree elbow is the same set of legs on a trace drawn down as on
// the trace drawn up, each running from its own start; the plain elbow
// bends through the point.
TEST(OverlayShapesTest, The90DegreeElbowIsTheSameOnATraceDrawnDownAsUp) {
    const END_PTS up{{0, 0}, {100, 200}};
    const END_PTS down{{100, 200}, {0, 0}};
    for (const lPOINT p : {lPOINT{50, 100}, lPOINT{150, -40}, lPOINT{-30, 260}}) {
        const std::vector<lPOINT> a = ElbowPath(up, p, true);
        const std::vector<lPOINT> b = ElbowPath(down, p, true);
        EXPECT_EQ(a.front(), up.start);
        EXPECT_EQ(b.front(), down.start);
        EXPECT_EQ(a, (std::vector<lPOINT>(b.rbegin(), b.rend())));
        for (std::size_t i = 1; i < a.size(); ++i) {
            EXPECT_TRUE(a[i].x == a[i - 1].x || a[i].y == a[i - 1].y);
            EXPECT_NE(a[i], a[i - 1]);
        }
    }
    EXPECT_EQ(ElbowPath(up, {50, 100}, true),
              (std::vector<lPOINT>{{0, 0}, {50, 0}, {50, 100}, {50, 200}, {100, 200}}));
    EXPECT_EQ(ElbowPath(down, {0, 100}, false),
              (std::vector<lPOINT>{{100, 200}, {0, 100}, {0, 0}}));
}

} // namespace
} // namespace kv
