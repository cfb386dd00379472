/*
 * Follows polygons from construction to measurement: builders turn points, arcs and edges into a
 * flat run of words, and fix-up, normalising, cleaning, transforms and edge lists rewrite that
 * run. A straight vertex takes two words, x and y. A vertex that starts an arc takes seven: M,
 * centre x and y, radius, flags, then its own x and y, with the arc ending at the next vertex.
 * Many expectations compare these words directly, so vertex order and rounding matter as much as
 * shape. Direction is 0 for counterclockwise and 1 for clockwise.
 */
#include "geometry/polygon/edge_cleanup.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/records/arc_centre_fixup.hpp"
#include "geometry/records/poly_builder.hpp"
#include "geometry/records/poly_group.hpp"
#include "poly_test_shapes.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

TEST(PolyBuilder, CircleBoxPointsAndDegenerateInput) {
    const lPOLY circle(0, 0, 1000);
    // A circle is four clockwise quarter arcs that meet on the axes through its centre, so it
    // takes 4 * 7 = 28 words.
    EXPECT_EQ(WordsOf(circle),
              (std::vector<std::int32_t>{M, 0, 0, 500, 1, 500,  0, M, 0, 0, 500, 1, 0, -500,
                                         M, 0, 0, 500, 1, -500, 0, M, 0, 0, 500, 1, 0, 500}));
    EXPECT_EQ(circle.used, 28);
    EXPECT_EQ(circle.count, 4);
    EXPECT_EQ(circle.flags & PF_ARCS, PF_ARCS);
    EXPECT_EQ(circle.box, (lRECT{-500, -500, 500, 500}));
    // An odd diameter rounds its radius up: 1001 / 2 = 500.5 gives 501.
    EXPECT_EQ(lPOLY(0, 0, 1001).words[3], 501);

    const lPOLY box(lRECT{0, 0, 1000, 2000});
    EXPECT_EQ(WordsOf(box), (std::vector<std::int32_t>{0, 0, 1000, 0, 1000, 2000, 0, 2000}));

    // The repeated (1000, 0) and the final return to (0, 0) both drop out, which leaves three
    // vertices of the five points.
    const lPOINT points[] = {{0, 0}, {1000, 0}, {1000, 0}, {1000, 1000}, {0, 0}};
    const lPOLY triangle(points, 5);
    EXPECT_EQ(WordsOf(triangle), (std::vector<std::int32_t>{0, 0, 1000, 0, 1000, 1000}));

    // Two points enclose nothing, so finishing reports failure.
    POLY_BUILDER two(nullptr);
    two.AddPoint(0, 0);
    two.AddPoint(10, 0);
    lPOLY out;
    EXPECT_FALSE(two.Finish(out));
    POLY_BUILDER empty(nullptr);
    EXPECT_FALSE(empty.MoveWordsTo(out));
    // A failed move leaves the target without a buffer.
    EXPECT_EQ(out.words, nullptr);

    POLY_BUILDER edges(nullptr);
    // An edge that ends where it starts adds no words.
    edges.AddEdge({{{5, 5}, {5, 5}, ORIGIN, 0, 0}, 0});
    EXPECT_EQ(edges.WordCount(), 0);
}

TEST(PolyBuilder, HalfTurnObroundsAndToPoly) {
    const lPOINT r{100, 0};
    POLY_BUILDER half(&r);
    // The clockwise half turn passes (0, -100) and is cut there, so that neither stored arc
    // crosses an axis.
    half.AddArc({{100, 0}, {-100, 0}, ORIGIN, 100, 0}, -1, false);
    EXPECT_EQ(std::vector<std::int32_t>(half.Words().begin(), half.Words().end()),
              (std::vector<std::int32_t>{M, 0, 0, 100, 1, 100, 0, M, 0, 0, 100, 1, 0, -100}));
    // The end of the last arc is not among the words yet; the pen holds it as the start of
    // whatever comes next.
    EXPECT_EQ(half.pen, (lPOINT{-100, 0}));

    struct Case {
        std::int32_t d;
        std::int32_t left;
        std::int32_t right;
    };
    // The first number is the distance between the end centres. An odd distance cannot be halved
    // evenly about the origin, and the spare unit goes to the right: 11 becomes -5 and 6.
    for (const Case c : {Case{10, -5, 5}, Case{11, -5, 6}}) {
        POLY_BUILDER obround;
        obround.AddHorizontalObround(c.d, 4);
        EXPECT_EQ(obround.PointAt(0), (lPOINT{-5, 2}));
        EXPECT_EQ(obround.WordAt(2), M);
        EXPECT_EQ(obround.WordAt(3), c.right);
        std::int32_t index = 0;
        std::int32_t leftCentre = 0;
        // The index advances before the first look, which skips only the straight vertex at 0.
        // Each arc overwrites the value, so the last arc's centre, the left one, remains.
        while (obround.NextIndex(index)) {
            if (obround.WordAt(index) == M) {
                leftCentre = obround.WordAt(index + 1);
            }
        }
        EXPECT_EQ(leftCentre, c.left);
    }

    POLY_BUILDER plain(nullptr);
    for (const lPOINT p : {lPOINT{0, 0}, lPOINT{500, 0}, lPOINT{1000, 0}, lPOINT{1000, 1000}}) {
        plain.AddPoint(p.x, p.y);
    }
    const lPOLY raw = plain.ToPoly(0);
    EXPECT_EQ(raw.used, 8); // the fix-up keeps collinear points
    // With the direction still unmarked, a later query has to work it out from the points.
    EXPECT_EQ(raw.flags & (PF_DIR_KNOWN | PF_NORMALISED), 0U);
}

TEST(ArcCentreFixUp, RefitSplitAndChord) {
    // The arc from (10, 0) to (0, -10) with radius 10 fits a centre at (0, 0), so the stored
    // centre x of 1 is corrected.
    lPOLY quarter = WordPoly({M, 1, 0, 10, 1, 10, 0, 0, -10, -10, -10});
    PolyArcCentreFixUp(quarter);
    ASSERT_TRUE(quarter.IsArcEntry(0));
    EXPECT_EQ(quarter.words[1], 0);
    EXPECT_EQ(quarter.count, 3);

    // From (0, 10) clockwise to (0, -10) is a half circle, which gains a vertex at (10, 0), where
    // it crosses the axis.
    lPOLY half = WordPoly({M, 0, 0, 10, 1, 0, 10, 0, -10, -20, 0});
    PolyArcCentreFixUp(half);
    EXPECT_EQ(WordsOf(half), (std::vector<std::int32_t>{M, 0, 0, 10, 1, 0, 10, M, 0, 0, 10, 1, 10,
                                                        0, 0, -10, -20, 0}));

    // These ends lie opposite each other across the centre but off the axes; here the arc gives
    // way to its straight chord.
    lPOLY opposite = WordPoly({M, 0, 0, 10, 1, 7, 7, -7, -7, 10, -20});
    PolyArcCentreFixUp(opposite);
    EXPECT_EQ(WordsOf(opposite), (std::vector<std::int32_t>{7, 7, -7, -7, 10, -20}));

    // Without the repeated point only two vertices remain, so the polygon ends up empty and its
    // box is reset too.
    lPOLY flat = WordPoly({0, 0, 5, 0, 5, 0});
    PolyArcCentreFixUp(flat);
    EXPECT_EQ(flat.used, 0);
    EXPECT_EQ(flat.box, kEmptyRect);
}

// One input with the options and mode to normalise it by, and the number of vertices that must
// survive.
struct NormalizeCase {
    std::vector<std::int32_t> words;
    std::uint32_t options;
    std::uint32_t mode;
    std::int32_t expectedCount;
};

TEST(Normalize, RemovalRulesByMode) {
    // The vertex (500, 0) lies exactly on its neighbours' line: mode 0 keeps it, modes 1 to 3
    // remove it.
    const std::vector<std::int32_t> exact{0, 0, 500, 0, 1000, 0, 1000, 1000, 0, 1000};
    // At x = 1000 the line from (0, 0) to (3000, 1) is at y = 0.33. The vertex is 0.33 off it,
    // which modes 2 and 3 accept as collinear and mode 1 does not.
    const std::vector<std::int32_t> third{0, 0, 1000, 0, 3000, 1, 3000, 3000};
    // The same line with the vertex at y = 1 is 0.67 off, too far even for mode 3.
    const std::vector<std::int32_t> twoThirds{0, 0, 1000, 1, 3000, 1, 3000, 3000};
    // The outline runs out to (1000, 0) and back along itself to (1, 0). Modes 1 and 3 remove the
    // tip, mode 2 keeps it.
    const std::vector<std::int32_t> spike{0, 0, 1000, 0, 1, 0, 0, -1000};
    // A bow tie touching itself at (10, 0), collinear with its neighbours there.
    const std::vector<std::int32_t> touch{0, 0, 10, 0, 20, 0, 20, 10, 10, 0, 0, 10};
    const NormalizeCase cases[] = {
        {exact, 0, 0, 5}, {exact, 0, 1, 4}, {exact, 0, 2, 4}, {exact, 0, 3, 4},
        {third, 0, 1, 4}, {third, 0, 2, 3}, {third, 0, 3, 3}, {twoThirds, 0, 3, 4},
        {spike, 0, 1, 3}, {spike, 0, 3, 3}, {spike, 0, 2, 4}, {touch, 2, 3, 6},
        {touch, 0, 3, 5},
    };
    for (const NormalizeCase& c : cases) {
        lPOLY poly = WordPoly(c.words);
        poly.Normalize(c.options, c.mode);
        EXPECT_EQ(poly.count, c.expectedCount) << "mode " << c.mode << " options " << c.options;
    }
}

TEST(Normalize, RepeatsEndsAndArcs) {
    lPOLY repeated = WordPoly({0, 0, 10, 0, 10, 0, 10, 10, 0, 10});
    EXPECT_TRUE(repeated.Normalize(4, 3));
    EXPECT_EQ(repeated.count, 4);
    EXPECT_NE(repeated.flags & PF_NORMALISED, 0U);
    // A second pass finds nothing to change and says so by its return value.
    EXPECT_FALSE(repeated.Normalize(4, 3));

    // An open line loses its collinear middle point but keeps both ends.
    lPOLY open = WordPoly({0, 0, 5, 0, 10, 0}, PF_OPEN);
    open.Normalize(4, 3);
    EXPECT_EQ(WordsOf(open), (std::vector<std::int32_t>{0, 0, 10, 0}));

    lPOLY closing = WordPoly({0, 0, 10, 0, 10, 10, 0, 0});
    closing.Normalize(4, 3);
    EXPECT_EQ(closing.count, 3);

    lPOLY circle(0, 0, 200);
    circle.flags &= ~PF_NORMALISED;
    circle.Normalize(4, 3);
    // The quarters share one circle but meet on the axes, so they stay separate.
    EXPECT_EQ(circle.count, 4);

    // Two pieces of one circle inside one quadrant join; across an axis they do not.
    lPOLY pieces = WordPoly({M, 0, 0, 100, 1, 0, 100, M, 0, 0, 100, 1, 71, 71, 100, 0, 50, -200});
    pieces.Normalize(4, 3);
    EXPECT_EQ(pieces.count, 3);
    // Word 5 is the start x of the joined arc, which still begins at (0, 100) and now runs to
    // (100, 0); the vertex at (71, 71) is gone.
    EXPECT_EQ(pieces.words[5], 0);
}

// A closing edge that collapses to nothing goes with the repeated last
// vertex: the first vertex keeps its own edge, straight or arc. Mode 0
// removes nothing collinear, which would take the repeated vertex first.
TEST(Normalize, CollapsedClosingEdgeLeavesTheFirstEdge) {
    struct CASE {
        const char* name;
        std::vector<std::int32_t> words;
        std::vector<std::int32_t> expected;
    };
    constexpr std::int32_t ccw = AF_ARC | AF_CCW;
    // In each case the last vertex repeats (10, 0), so the edge from it back to the first vertex
    // has no length.
    const CASE cases[] = {
        {"straight closing edge", {10, 0, 0, 10, 0, 0, 10, 0}, {10, 0, 0, 10, 0, 0}},
        {"arc closing edge", {10, 0, 0, 10, 0, 0, M, 4, 0, 6, ccw, 10, 0}, {10, 0, 0, 10, 0, 0}},
        {"first edge an arc",
         {M, 0, 0, 10, ccw, 10, 0, 0, 10, 0, 0, 10, 0},
         {M, 0, 0, 10, ccw, 10, 0, 0, 10, 0, 0}},
        {"first and closing edges arcs",
         {M, 0, 0, 10, ccw, 10, 0, 0, 10, 0, 0, M, 4, 0, 6, ccw, 10, 0},
         {M, 0, 0, 10, ccw, 10, 0, 0, 10, 0, 0}},
    };
    for (const CASE& c : cases) {
        lPOLY poly = WordPoly(c.words);
        EXPECT_TRUE(poly.Normalize(0, 0)) << c.name;
        EXPECT_EQ(WordsOf(poly), c.expected) << c.name;
    }
}

TEST(PolyTransforms, ScalingAnArcClosingEdgeToNothingLeavesTheTriangle) {
    // The arc from (100, 0) back to the first vertex rounds to a point.
    lPOLY poly = WordPoly({100, 4, 0, 100, 0, 0, M, 43, 2, 57, AF_ARC | AF_CCW, 100, 0});
    // At a tenth, (100, 4) rounds to (10, 0), the same point as the scaled last vertex. The legs
    // of 10 give an area of 50, positive because the triangle runs counterclockwise.
    poly.ScaleBy(0.1);
    EXPECT_EQ(WordsOf(poly), (std::vector<std::int32_t>{10, 0, 0, 10, 0, 0}));
    EXPECT_DOUBLE_EQ(poly.SignedArea(), 50.0);
}

TEST(Clean, SmallBoxesEmpty) {
    // A box of 12 by 12 is cleaned away entirely, while one unit more on each side leaves
    // something.
    lPOLY small = WordPoly({0, 0, 12, 0, 12, 12, 0, 12});
    EXPECT_TRUE(small.Clean(false));
    EXPECT_EQ(small.count, 0);
    lPOLY larger = WordPoly({0, 0, 13, 0, 13, 13, 0, 13});
    larger.Clean(false);
    EXPECT_GT(larger.count, 0);
}

TEST(Orientation, BoxCircleVerticalAndShapes) {
    lPOLY box(lRECT{0, 0, 1000, 2000});
    // The name reads the stored direction only, so it is unknown until Orientation has computed
    // and recorded it.
    EXPECT_STREQ(box.OrientationName(), "unknown orientation");
    EXPECT_EQ(box.Orientation(), 0);
    EXPECT_STREQ(box.OrientationName(), "CCW");
    lPOLY circle(0, 0, 1000);
    EXPECT_EQ(circle.Orientation(), 1);
    std::int32_t header[5];
    EXPECT_TRUE(circle.IsCircle(header));
    // The header receives the first five words of an arc vertex, which puts the radius at index 3.
    EXPECT_EQ(header[3], 500);

    // A line traced up and partly back has no area and so no computed direction; Orientation then
    // settles on clockwise instead of passing on the -1.
    lPOLY vertical = WordPoly({0, 0, 0, 10, 0, 5});
    EXPECT_EQ(vertical.ComputeOrientation(), -1);
    EXPECT_EQ(vertical.Orientation(), 1);
    EXPECT_STREQ(WordPoly({0, 0, 1, 1}, PF_OPEN).OrientationName(), "open");

    // The sides (1000, 9) and (-9, 1000) are perpendicular, as 1000 * -9 + 9 * 1000 = 0, so a
    // tilted rectangle counts.
    lPOLY tilted = WordPoly({0, 0, 1000, 9, 991, 1009, -9, 1000});
    std::int32_t sizes[2];
    EXPECT_TRUE(tilted.IsRectangle(sizes, nullptr));
    // Leaning 35 in 1000, about 2 degrees, is already too much for a rectangle.
    lPOLY parallelogram = WordPoly({0, 0, 1000, 0, 1035, 1000, 35, 1000});
    EXPECT_FALSE(parallelogram.IsRectangle(sizes, nullptr));
    lPOLY thin = WordPoly({0, 0, 3, 0, 3, 10, 0, 10});
    EXPECT_TRUE(thin.IsRectangle(sizes, nullptr));
    // The longer side comes first here, although the outline starts with the short one.
    EXPECT_EQ(sizes[0], 10);
    EXPECT_EQ(sizes[1], 3);
    EXPECT_TRUE(thin.IsAxisRectangle());

    lPOLY cw = WordPoly({0, 0, 0, 10, 10, 10, 10, 0});
    EXPECT_TRUE(cw.SetOrientation(0));
    // Computing afresh checks that the points were really reversed, not just the stored direction.
    EXPECT_EQ(cw.ComputeOrientation(), 0);
}

TEST(PolyTransforms, QuarterTurnsRotationMirrorAndScale) {
    lPOLY box(lRECT{0, 0, 100, 40});
    const std::vector<std::int32_t> before = WordsOf(box);
    // Quarter turns are exact on integers, so turning there and back restores the very same words,
    // first vertex included.
    box.Rotate(90.0);
    box.Rotate(-90.0);
    EXPECT_EQ(WordsOf(box), before);

    lPOLY circle(0, 0, 200);
    const PointTransformFn before30 = CurrentTransform();
    circle.Rotate(30.0);
    std::int32_t header[5];
    ASSERT_TRUE(circle.IsCircle(header));
    EXPECT_EQ(header[1], 0);
    EXPECT_EQ(header[3], 100);
    // The rotation must put back the global transform it found, or later transforms would inherit
    // the 30 degrees.
    EXPECT_EQ(CurrentTransform(), before30);

    lPOLY ccw(lRECT{0, 0, 1000, 1000});
    EXPECT_EQ(ccw.Orientation(), 0);
    {
        // The mirror setting is global, so the scope confines it to this block.
        const ScopedTransformState saved;
        GLOBAL_ROTATION.SetMirrorAndApply(true);
        ccw.ApplyMirror();
    }
    // Mirroring reverses the direction, so the stored one must be dropped for the next query to
    // give 1 instead of the earlier 0.
    EXPECT_EQ(ccw.flags & PF_DIR_KNOWN, 0U);
    EXPECT_EQ(ccw.Orientation(), 1);

    // Built from words: finishing would clean a circle this small away.
    lPOLY small = WordPoly(
        {M, 0, 0, 5, 1, 5, 0, M, 0, 0, 5, 1, 0, -5, M, 0, 0, 5, 1, -5, 0, M, 0, 0, 5, 1, 0, 5});
    small.ScaleBy(2.0);
    EXPECT_EQ(small.box, (lRECT{-10, -10, 10, 10}));
    EXPECT_EQ(small.words[3], 10);
    lPOLY point = WordPoly({3, 3, 30, 3, 30, 30});
    point.ScaleBy(0.5);
    // Halves round up here: 3 * 0.5 = 1.5 becomes 2.
    EXPECT_EQ(point.PointOf(0), (lPOINT{2, 2}));

    lPOLY same(lRECT{0, 0, 100, 100});
    const std::vector<std::int32_t> words = WordsOf(same);
    same.RotateQuarterTurns(4);
    same.RotateQuarterTurns(0);
    EXPECT_EQ(WordsOf(same), words);
}

TEST(PolyGroupTransforms, RotateListPruneAndIdentity) {
    const GroupListPtr list(NewPolyGroup(new lPOLY(lRECT{-50, -20, 50, 20})));
    list->next = NewPolyGroup(new lPOLY(0, 0, 200));
    RotatePolyGroupList(list.get(), 45.0, true);
    EXPECT_NEAR(list->polys->box.maxx, 50, 1);
    // The reach is that of the circle's turned bounding square, (100 + 100) * 0.7071 = 141, not
    // the radius of 100. The rectangle above gives (50 + 20) * 0.7071 = 49.5 in the same way.
    EXPECT_NEAR(list->next->polys->box.maxx, 141, 1);

    lPOLYGROUP group(lPOLY(lRECT{0, 0, 100, 100}));
    const lPOLYGROUP copy(group);
    {
        // A null transform stands for the identity, under which the group must come back equal to
        // its copy.
        const ScopedTransformState identity(nullptr);
        TransformPolyGroup(group, true);
    }
    EXPECT_TRUE(group == copy);

    // All four corners round to (0, 0) at a tenth, and the group drops the collapsed polygon
    // instead of keeping an empty one.
    lPOLYGROUP collapsing(WordPoly({0, 0, 1, 0, 1, 1, 0, 1}));
    ScalePolyGroup(collapsing, 0.1);
    EXPECT_EQ(collapsing.polys, nullptr);
}

TEST(EdgeList, RoundTripsAndShortEdges) {
    lPOLY open = WordPoly({0, 0, 10, 0, 10, 10}, PF_OPEN);
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, open, false);
    // Three open points give two edges; no closing edge is added.
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.open, 1U);
    lPOLY back(list, false);
    EXPECT_EQ(WordsOf(back), WordsOf(open));
    EXPECT_TRUE(back.IsOpen());

    const lPOLY circle(0, 0, 1000);
    for (const bool join : {true, false}) {
        MakeEdgeList(list, circle, join);
        // Joining turns the four quarters into one full-circle edge. Rebuilding cuts it at the
        // axes again, so both forms return the same words.
        EXPECT_EQ(list.count, join ? 1 : 4);
        lPOLY rebuilt;
        rebuilt.AssignEdgeList(list, false);
        EXPECT_EQ(WordsOf(rebuilt), WordsOf(circle));
    }

    struct Case {
        std::vector<lPOINT> points;
        lPOINT moved;
    };
    // The middle edge, 2 long, is under the limit of 3. Its shorter neighbour is stretched over
    // the gap: with lengths 10, 2, 20 the first edge now ends at 12, with 20, 2, 10 the last one
    // starts at 20.
    for (const Case& c : {Case{{{0, 0}, {10, 0}, {12, 0}, {32, 0}}, {12, 0}},
                          Case{{{0, 0}, {20, 0}, {22, 0}, {32, 0}}, {20, 0}}}) {
        EdgeListFromPointList(list, c.points, true);
        list.RemoveShortEdges(3);
        ASSERT_EQ(list.count, 2);
        EXPECT_EQ(list.first->edge.EndPoint(), c.moved);
        EXPECT_EQ(list.last->edge.StartPoint(), c.moved);
    }
}

TEST(CleanPolygonEdges, CollinearSpikeAndTouchPoint) {
    lPOLY extra = WordPoly({0, 0, 500, 0, 1000, 0, 1000, 1000, 0, 1000});
    EXPECT_TRUE(CleanPolygonEdges(extra, 0, 10));
    EXPECT_EQ(extra.count, 4);

    // Clockwise square with a 5-degree spike 1000 long on its bottom side.
    lPOLY spiked = WordPoly({0, 0, 0, 2000, 2000, 2000, 2000, 0, 1044, 0, 1000, -1000, 956, 0});
    EXPECT_TRUE(CleanPolygonEdges(spiked, 0, 10));
    // The spike's tip is cut back, not removed: the lowest point ends between -1000 and -900.
    EXPECT_GT(spiked.box.miny, -1000);
    EXPECT_LT(spiked.box.miny, -900);

    lPOLY nothing = WordPoly({0, 0, 1000, 0, 1000, 1000, 0, 1000});
    const std::vector<std::int32_t> words = WordsOf(nothing);
    // A false result means that the words are untouched, not merely that the shape is equivalent.
    EXPECT_FALSE(CleanPolygonEdges(nothing, 0, 10));
    EXPECT_EQ(WordsOf(nothing), words);
}

} // namespace

namespace {

TEST(PolyMeasures, AreasCentroidAndLargestGroup) {
    const lPOLY ccw = WordPoly({0, 0, 10, 0, 10, 10, 0, 10});
    const lPOLY cw = WordPoly({0, 0, 0, 10, 10, 10, 10, 0});
    EXPECT_DOUBLE_EQ(ccw.SignedArea(), 100.0);
    EXPECT_DOUBLE_EQ(cw.SignedArea(), -100.0);
    // For a square this is pi / 4, as 4 * pi * 100 / (40 * 40) = 0.785.
    EXPECT_NEAR(ccw.Circularity(0.0), 0.7853981633974483, 1e-12);
    EXPECT_EQ(ccw.Centroid(), (lPOINT{5, 5}));
    // Points on one line have no area to divide by, yet the centroid still falls in their middle.
    EXPECT_EQ(WordPoly({0, 0, 10, 0, 20, 0}).Centroid(), (lPOINT{10, 0}));

    for (const std::int32_t r : {100, 1000000}) {
        const lPOLYGROUP circle(lPOLY(0, 0, 2 * r));
        // The product runs left to right in double; r * r on its own would overflow 32 bits at a
        // radius of 1000000.
        EXPECT_NEAR(PolyGroupArea(&circle) / (3.141592653589793 * r * r), 1.0, 1e-9);
    }

    lPOLYGROUP holed;
    // The first polygon added to an empty group serves as its outline, the next as a hole: 100 - 4
    // = 96, whatever direction each runs in.
    holed.AddHole(new lPOLY(cw));
    holed.AddHole(NewWordPoly({4, 4, 6, 4, 6, 6, 4, 6}));
    EXPECT_DOUBLE_EQ(PolyGroupArea(&holed), 96.0);

    // Neither group has any area, so there is no largest one to keep and the list becomes empty.
    GroupListPtr flat = ListOf(WordGroup({0, 0, 10, 0}), WordGroup({0, 0, 0, 10}));
    KeepLargestPolyGroup(flat);
    EXPECT_EQ(flat, nullptr);
}

} // namespace

} // namespace kv
