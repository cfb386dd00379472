/*
 * Checks the outlines made for straight draws, arc draws, full circles and swept boxes or stadiums
 * against closed-form areas, exact boxes and, for short arcs and random draws, areas of buffers
 * computed by Boost from the centre line. Small helpers build the input: DrawArc rounds an arc
 * onto the grid, Trace wraps the straight outline, and CountEdgeKinds tells caps and bands from
 * plain sides. Two tests lean on shared state, namely the current transform with its rotation and
 * the memo of round draws, and use scope objects so that nothing outlives them.
 */
#include "allocation_hooks.hpp"
#include "boost_polygons.hpp"
#include "geometry/polygon/arc_draw_outlines.hpp"
#include "geometry/polygon/draw_outlines.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/trace_outline_memo.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/rotation.hpp"
#include "polygon_checks.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <new>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace kv {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// An arc of radius r about the centre, clockwise from the start angle to the
// end angle (degrees), its ends rounded onto the grid.
lARC DrawArc(lPOINT centre, std::int32_t r, double startDeg, double endDeg) {
    // Ends are offsets from the centre, not absolute points, so the centre can be moved without
    // touching them.
    const auto at = [r](double deg) {
        return lPOINT{static_cast<std::int32_t>(std::lround(r * std::cos(deg * kDegree))),
                      static_cast<std::int32_t>(std::lround(r * std::sin(deg * kDegree)))};
    };
    lARC arc{at(startDeg), at(endDeg), centre, r, 0};
    // The mask is derived from the ends, so it can only be computed once they are set.
    arc.ComputeQuadrantMask();
    return arc;
}

lPOLY Trace(lPOINT a, lPOINT b, std::uint32_t width, std::int32_t mode) {
    lPOLY out;
    MakeTraceOutline(out, a.x, a.y, b.x, b.y, width, mode);
    return out;
}

double Area(const lPOLY& poly) {
    return std::fabs(poly.SignedArea());
}

struct EDGE_KINDS {
    int arcs = 0;
    int straight = 0;
};

// Goes through an edge list because the polygon's words mix plain vertices with arc entries and
// cannot be counted by position.
EDGE_KINDS CountEdgeKinds(const lPOLY& poly) {
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, poly, true);
    EDGE_KINDS kinds;
    for (const lPOLY_EDGE_NODE* node = list.first; node != nullptr; node = node->next) {
        (node->edge.IsArc() ? kinds.arcs : kinds.straight) += 1;
    }
    return kinds;
}

} // namespace

// Boxes must match exactly, while areas get one percent of slack. An odd width cannot be split
// evenly: 11 becomes 5 on the right of the draw and 6 on its left, so reversing the draw moves the
// spare unit from y = 6 to y = -6. Round ends add one full circle between them, 25 pi for width
// 10, and a round draw of no length is just that circle.
TEST(DrawOutlines, StraightDrawsByEndMode) {
    struct CASE {
        const char* what;
        lPOINT a;
        lPOINT b;
        std::uint32_t width;
        std::int32_t mode;
        lRECT box;
        double area;
    };
    const double pi = std::numbers::pi;
    const CASE cases[] = {
        {"flat", {0, 0}, {100, 0}, 10, kFlatEnds, {0, -5, 100, 5}, 1000},
        {"square", {0, 0}, {100, 0}, 10, kSquareEnds, {-5, -5, 105, 5}, 1100},
        {"round", {0, 0}, {100, 0}, 10, kRoundEnds, {-5, -5, 105, 5}, 1000 + 25 * pi},
        {"odd width", {0, 0}, {100, 0}, 11, kFlatEnds, {0, -5, 100, 6}, 1100},
        {"odd width reversed", {100, 0}, {0, 0}, 11, kFlatEnds, {0, -6, 100, 5}, 1100},
        {"vertical", {0, 0}, {0, 100}, 10, kFlatEnds, {-5, 0, 5, 100}, 1000},
        {"round, negative side",
         {-101, 0},
         {0, 0},
         10,
         kRoundEnds,
         {-106, -5, 5, 5},
         1010 + 25 * pi},
        {"round dot", {7, 7}, {7, 7}, 20, kRoundEnds, {-3, -3, 17, 17}, 100 * pi},
    };
    for (const CASE& c : cases) {
        const lPOLY out = Trace(c.a, c.b, c.width, c.mode);
        EXPECT_EQ(out.box, c.box) << c.what;
        EXPECT_NEAR(Area(out), c.area, 0.01 * c.area) << c.what;
    }
    const lPOLY flat = Trace({0, 0}, {100, 0}, 10, kFlatEnds);
    // The words are x, y pairs running counter-clockwise from the corner to the right of the
    // start.
    EXPECT_EQ(std::vector<std::int32_t>(flat.words, flat.words + flat.used),
              (std::vector<std::int32_t>{0, -5, 100, -5, 100, 5, 0, 5}));
    const lPOLY round = Trace({0, 0}, {100, 0}, 10, kRoundEnds);
    EXPECT_TRUE(round.HasArcEntry());
    EXPECT_EQ(CountEdgeKinds(round).arcs, 2);
}

// Widths below 2, modes outside the three known ones and a flat draw of no length all give an
// empty polygon whose box is kEmptyRect. Only the zero-length case depends on the end mode, since
// round ends turn it into a dot.
TEST(DrawOutlines, DegenerateStraightDrawsAreEmpty) {
    EXPECT_EQ(Trace({0, 0}, {100, 0}, 1, kFlatEnds).count, 0);
    EXPECT_EQ(Trace({0, 0}, {100, 0}, 0, kRoundEnds).count, 0);
    EXPECT_EQ(Trace({0, 0}, {100, 0}, 10, 3).count, 0);
    EXPECT_EQ(Trace({0, 0}, {100, 0}, 10, -1).count, 0);
    EXPECT_EQ(Trace({5, 5}, {5, 5}, 10, kFlatEnds).count, 0);
    EXPECT_EQ(Trace({0, 0}, {100, 0}, 1, kFlatEnds).box, kEmptyRect);
    EXPECT_TRUE(IsPolyGroupDegenerate(TraceOutlineGroup({{0, 0}, {9, 9}}, 1, kRoundEnds).get()));
    const GroupListPtr group = TraceOutlineGroup({{0, 0}, {100, 0}}, 10, kFlatEnds);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->next, nullptr);
    EXPECT_EQ(group->tag, kNoGroupTag);
    EXPECT_EQ(group->polys->box, (lRECT{0, -5, 100, 5}));
}

// The rotation the round ends install comes off again, also when an
// allocation fails half way.
TEST(DrawOutlines, RoundEndsRestoreTheTransformOnEveryExit) {
    // Takes the 30 degree rotation off again when the test ends, so it does not reach other tests.
    const ScopedTransformState outer;
    GLOBAL_ROTATION.SetAngleAndApply(30);
    const PointTransformFn installed = CurrentTransform();
    const double sin30 = ROTATION_TRIG.sin;
    bool failedOnce = false;
    // Each pass lets the failure come one allocation later, until a run finishes without one. By
    // then every allocation made by the draw has been the failing one; 1000 is merely a stop for a
    // loop that never gets there.
    for (long n = 0; n < 1000; ++n) {
        FailAllocationAfter(n);
        bool threw = false;
        try {
            Trace({0, 0}, {300, 170}, 40, kRoundEnds);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        // Switched off before the expectations, which may allocate themselves.
        const bool failed = StopFailingAllocations();
        // Equality catches both a failure that was swallowed and a bad_alloc that came from
        // elsewhere.
        EXPECT_EQ(threw, failed) << n;
        EXPECT_EQ(CurrentTransform(), installed) << n;
        EXPECT_EQ(ROTATION_TRIG.sin, sin30) << n;
        failedOnce = failedOnce || failed;
        if (!failed) {
            break;
        }
    }
    // Without this the test would pass emptily if the first run met no failure and left the loop
    // at once.
    EXPECT_TRUE(failedOnce);
}

// A round draw whose shape a memo scope has seen is copied into place: it
// must be the outline made afresh word for word, wherever it lies, whichever
// end comes first and however its middle rounds.
TEST(DrawOutlines, RememberedRoundDrawsEqualFreshOnes) {
    // The seed is fixed, so a failing index can be reproduced.
    std::mt19937 rng(91);
    std::uniform_int_distribution<std::int32_t> coord(-2'000'000, 2'000'000);
    std::uniform_int_distribution<std::int32_t> run(-3000, 3000);
    std::uniform_int_distribution<std::uint32_t> width(2, 301);
    std::vector<std::pair<lPOINT, std::uint32_t>> shapes = {{{1000, 0}, 254}, {{1000, 0}, 101},
                                                            {{0, 1000}, 254}, {{-777, 777}, 101},
                                                            {{3, 1}, 40},     {{0, 0}, 60}};
    for (int i = 0; i < 40; ++i) {
        shapes.push_back({{run(rng), run(rng)}, width(rng)});
    }
    const TRACE_OUTLINE_MEMO_SCOPE memo;
    // There are 46 shapes, so each comes round at least 43 times and later visits can be served
    // from the memo. As 46 and 3 share no factor, the swap below hits every shape in both
    // directions.
    for (int i = 0; i < 2000; ++i) {
        const auto& [along, w] = shapes[static_cast<std::size_t>(i) % shapes.size()];
        lPOINT a{coord(rng), coord(rng)};
        lPOINT b = a + along;
        if (i % 3 == 0) {
            std::swap(a, b);
        }
        const lPOLY remembered = Trace(a, b, w, kRoundEnds);
        // Declared outside the block so that the outline survives the inner memo scope.
        lPOLY fresh;
        {
            // The nested scope starts with nothing remembered, which forces a newly made outline;
            // when it closes, the outer memo serves the next pass again.
            const TRACE_OUTLINE_MEMO_SCOPE empty;
            fresh = Trace(a, b, w, kRoundEnds);
        }
        // Has to stop the test on a mismatch, because the comparison below reads fresh.used words
        // from both outlines.
        ASSERT_EQ(remembered.used, fresh.used) << i;
        EXPECT_TRUE(std::equal(fresh.words, fresh.words + fresh.used, remembered.words)) << i;
        EXPECT_EQ(remembered.count, fresh.count) << i;
        EXPECT_EQ(remembered.flags, fresh.flags) << i;
        EXPECT_EQ(remembered.box, fresh.box) << i;
    }
}

// A slanted sweep is a hexagon; one along an axis, or of no length, stays a rectangle. For (0, 0)
// to (100, 50) the area is 200 for the box itself, 100 * 20 for the sideways travel and 50 * 10
// for the upward travel, 2700 in all.
TEST(DrawOutlines, BoxSweepsJoinTheRectanglesAtBothEnds) {
    struct CASE {
        END_PTS segment;
        std::int32_t vertices;
        double area;
    };
    // Rectangle 10 x 20 (half sizes 5 and 10) plus what its sides sweep.
    const CASE cases[] = {
        {{{0, 0}, {100, 50}}, 6, 200 + 100 * 20 + 50 * 10},
        {{{100, 50}, {0, 0}}, 6, 200 + 100 * 20 + 50 * 10},
        {{{0, 50}, {100, 0}}, 6, 200 + 100 * 20 + 50 * 10},
        {{{0, 0}, {100, 0}}, 4, 200 + 100 * 20},
        {{{0, 0}, {0, 100}}, 4, 200 + 100 * 10},
        {{{3, 4}, {3, 4}}, 4, 200},
    };
    for (const CASE& c : cases) {
        lPOLY out;
        // The odd sizes 9 and 19 still give half sizes 5 and 10, so they sweep the same area as 10
        // and 20 would.
        MakeBoxSweepOutline(out, c.segment, 9, 19);
        EXPECT_EQ(out.count, c.vertices) << Dump(lPOLYGROUP(out));
        // Exact comparison is possible because the corners are whole numbers.
        EXPECT_DOUBLE_EQ(Area(out), c.area) << Dump(lPOLYGROUP(out));
        EXPECT_FALSE(CrossesItself(out));
    }
}

// The radius rounds the corners of the swept core, so a parallelogram yields four arcs, and a core
// that lies along the draw or is a single point yields two. In the first case the parts are 160
// million for the parallelogram, about 88.1 million for its sides and 3.14 million for the caps.
TEST(DrawOutlines, StadiumSweepsGrowTheSweptCoreByTheRadius) {
    struct CASE {
        const char* what;
        END_PTS segment;
        END_PTS core;
        int arcs;
        double area;
    };
    // A stadium 2000 wide (radius 1000). Across the draw: the parallelogram
    // the core sweeps, its perimeter times the radius and the caps' circle.
    const double circle = 1e6 * std::numbers::pi;
    // Both cases across the draw can share this, as their cores are 8000 long and their draws
    // equally long.
    const double sides = 2 * (std::hypot(30000.0, 20000.0) + 8000);
    const CASE cases[] = {
        {"across a diagonal draw",
         {{0, 0}, {30000, 20000}},
         {{-4000, 0}, {4000, 0}},
         4,
         20000.0 * 8000 + sides * 1000 + circle},
        {"upright, draw falling to the left",
         {{0, 0}, {-30000, -20000}},
         {{0, -4000}, {0, 4000}},
         4,
         30000.0 * 8000 + sides * 1000 + circle},
        {"along the draw",
         {{0, 0}, {30000, 0}},
         {{-4000, 0}, {4000, 0}},
         2,
         38000.0 * 2000 + circle},
        {"a circle",
         {{0, 0}, {30000, 20000}},
         {ORIGIN, ORIGIN},
         2,
         std::hypot(30000.0, 20000.0) * 2000 + circle},
    };
    for (const CASE& c : cases) {
        const GroupListPtr out = StadiumSweepGroup(c.segment, c.core, 2000);
        ASSERT_NE(out, nullptr) << c.what;
        EXPECT_EQ(out->next, nullptr) << c.what;
        EXPECT_EQ(out->polys->next, nullptr) << c.what;
        EXPECT_EQ(CountEdgeKinds(*out->polys).arcs, c.arcs) << Dump(*out);
        EXPECT_NEAR(Area(*out->polys), c.area, 0.001 * c.area) << Dump(*out);
        EXPECT_FALSE(CrossesItself(*out->polys)) << c.what;
    }
    // A width of 1 leaves no radius to sweep with, and the answer is a null group, not an empty
    // one.
    EXPECT_EQ(StadiumSweepGroup({{0, 0}, {300, 200}}, {{-40, 0}, {40, 0}}, 1), nullptr);
}

TEST(DrawOutlines, FullCirclesBecomeRingsOrDiscs) {
    struct CASE {
        std::uint32_t width;
        std::int32_t outer;
        std::int32_t inner;
    };
    // The radii are 50 plus and minus half the width. Width 98 leaves a hole of radius 1. At 99
    // the outer radius rounds down to 99, but the remaining half unit inside is not kept as a
    // hole, so a disc results. An inner value of 0 stands for no second polygon.
    const CASE cases[] = {{20, 60, 40}, {98, 99, 1}, {99, 99, 0}, {100, 100, 0}, {150, 125, 0}};
    for (const CASE& c : cases) {
        lPOLYGROUP out;
        MakeArcOutline(out, lARC::SetCircle({500, -300}, 50), c.width, 1);
        ASSERT_NE(out.polys, nullptr) << c.width;
        std::array<std::int32_t, 5> circle{};
        ASSERT_TRUE(out.polys->IsCircle(circle.data())) << c.width;
        // Element 3 of what IsCircle fills in is the radius.
        EXPECT_EQ(circle[3], c.outer) << c.width;
        if (c.inner == 0) {
            EXPECT_EQ(out.polys->next, nullptr) << c.width;
        } else {
            ASSERT_NE(out.polys->next, nullptr) << c.width;
            ASSERT_TRUE(out.polys->next->IsCircle(circle.data())) << c.width;
            EXPECT_EQ(circle[3], c.inner) << c.width;
        }
        ExpectWellFormed(&out, Dump(out));
    }
}

TEST(DrawOutlines, FlatArcsAreTracesAndNearlyFullArcsRings) {
    lPOLYGROUP chord;
    // One degree on radius 1000 bulges by only about 0.04 units, so the arc is drawn as a straight
    // trace with four corners. The 14 degrees of the next case bulge by about 7.5 and bring arcs
    // into the outline.
    MakeArcOutline(chord, DrawArc({0, 0}, 1000, 0.5, -0.5), 40, 0);
    ASSERT_NE(chord.polys, nullptr);
    EXPECT_FALSE(chord.polys->HasArcEntry());
    EXPECT_EQ(chord.polys->count, 4);
    EXPECT_EQ(chord.polys->next, nullptr);

    lPOLYGROUP shallow;
    MakeArcOutline(shallow, DrawArc({0, 0}, 1000, 20, 6), 40, 0);
    ASSERT_NE(shallow.polys, nullptr);
    EXPECT_TRUE(shallow.polys->HasArcEntry()) << "round ends whatever was asked" << Dump(shallow);

    // A gap of about 17.5 units, under a fifteenth of the width of 300.
    lPOLYGROUP ring;
    // Clockwise from -0.5 to 0.5 degrees is a sweep of 359. A fifteenth of 300 is 20, more than
    // the gap, so the ring is closed; for 200 it is about 13.3 and the gap stays open.
    MakeArcOutline(ring, DrawArc({0, 0}, 1000, -0.5, 0.5), 300, 1);
    ASSERT_NE(ring.polys, nullptr);
    ASSERT_NE(ring.polys->next, nullptr);
    std::array<std::int32_t, 5> circle{};
    ASSERT_TRUE(ring.polys->IsCircle(circle.data()));
    EXPECT_EQ(circle[3], 1150);

    // The same gap with a width of 200 stays an arc band.
    lPOLYGROUP band;
    MakeArcOutline(band, DrawArc({0, 0}, 1000, -0.5, 0.5), 200, 1);
    ASSERT_NE(band.polys, nullptr);
    EXPECT_FALSE(band.polys->IsCircle(circle.data()));
}

TEST(DrawOutlines, DegenerateArcDrawsAreEmpty) {
    lARC bad = DrawArc({0, 0}, 1000, 90, 0);
    // The ends still lie 1000 from the centre, so the radius contradicts them.
    bad.radius = 990;
    lARC far = DrawArc({1'000'000'000, 0}, 1000, 90, 0);
    lARC mask = DrawArc({0, 0}, 1000, 90, 0);
    mask.mask = 64;
    for (const auto& [arc, width] :
         {std::pair{DrawArc({0, 0}, 1000, 90, 0), 0U}, std::pair{bad, 40U}, std::pair{far, 40U},
          std::pair{mask, 40U}}) {
        lPOLYGROUP out;
        // A polygon is put in beforehand to show that a refused draw also clears what the group
        // held.
        out.polys = new lPOLY(lRECT{0, 0, 10, 10});
        MakeArcOutline(out, arc, width, 1);
        EXPECT_EQ(out.polys, nullptr);
        EXPECT_EQ(out.tag, kNoGroupTag);
    }
}

// With radius 1000 and half width 50 the short-arc routine declines and leaves the group empty, so
// the band comes from MakeArcTraceOutline. Both take half the width, unlike MakeArcOutline. The
// band covers about 157080 and the two round caps add 7854; flat ends leave just two arcs and two
// straight sides.
TEST(ArcDrawOutlines, QuarterArcIsABandWithCaps) {
    const lARC quarter = DrawArc({0, 0}, 1000, 90, 0);
    lPOLYGROUP group;
    EXPECT_FALSE(MakeShortArcOutline(group, quarter, 50, true));
    EXPECT_EQ(group.polys, nullptr);
    const auto round = MakeArcTraceOutline(quarter, 50, true);
    ASSERT_NE(round, nullptr);
    const double pi = std::numbers::pi;
    EXPECT_NEAR(Area(*round), pi / 4 * (1050.0 * 1050 - 950.0 * 950) + pi * 2500, 30);
    EXPECT_EQ(round->box, (lRECT{-50, -50, 1050, 1050}));
    EXPECT_EQ(round->ComputeOrientation(), 0);
    const auto flat = MakeArcTraceOutline(quarter, 50, false);
    ASSERT_NE(flat, nullptr);
    const EDGE_KINDS kinds = CountEdgeKinds(*flat);
    EXPECT_EQ(kinds.arcs, 2);
    EXPECT_EQ(kinds.straight, 2);
    EXPECT_NEAR(Area(*flat), pi / 4 * (1050.0 * 1050 - 950.0 * 950), 30);
    EXPECT_EQ(flat->ComputeOrientation(), 0);
}

// Arcs that are short or tight for their width, which MakeShortArcOutline must accept. The first
// two keep a hole because the radius exceeds h, leaving 25 and 5 units inside, while their caps
// meet across the gap. In the last two h exceeds the radius, so nothing is left open. The chord
// trace drops the arc's bulge and therefore gets the widest tolerance.
TEST(ArcDrawOutlines, ShortArcsAgainstTheirWidth) {
    struct CASE {
        const char* what;
        lARC arc;
        std::int32_t h;
        bool holes;
        double tolerance;
    };
    const CASE cases[] = {
        // Chord 10, halfway point about 150 from the start: split and united.
        {"nearly full, split", DrawArc({0, 0}, 75, -94, -86), 50, true, 0.005},
        {"major arc, h under r", DrawArc({0, 0}, 60, 215, -35), 55, true, 0.005},
        // Drawn as the trace of the chord.
        {"small radius, wide", DrawArc({0, 0}, 20, 180, 0), 250, false, 0.03},
        {"radius against width", DrawArc({0, 0}, 150, 120, 60), 160, false, 0.005},
    };
    for (const CASE& c : cases) {
        lPOLYGROUP group;
        ASSERT_TRUE(MakeShortArcOutline(group, c.arc, c.h, true)) << c.what;
        ASSERT_NE(group.polys, nullptr) << c.what;
        EXPECT_EQ(group.polys->next != nullptr, c.holes) << c.what << Dump(group);
        OrientPolyGroup(&group, 1);
        ExpectWellFormed(&group, c.what + Dump(group));
        // The area of every disk of radius h along the arc.
        BLine line;
        // The arc is sampled at 401 points, since the buffer works on straight pieces.
        for (int i = 0; i <= 400; ++i) {
            const DPOINT p = c.arc.PointAt(i / 400.0);
            line.emplace_back(p.x, p.y);
        }
        const BMulti swept = BoostLineBuffer(line, c.h, 720, true);
        EXPECT_NEAR(PolyGroupArea(&group), bg::area(swept), c.tolerance * bg::area(swept))
            << c.what << Dump(group);
    }
}

// The sagitta is the radius less the distance from centre to chord: for a chord of 160 on radius
// 100 that is 100 - 60 = 40. A chord as long as the diameter gives the whole radius.
TEST(ArcDrawOutlines, Sagitta) {
    EXPECT_DOUBLE_EQ(ArcSagitta({{0, 0}, {200, 0}}, 100), 100);
    EXPECT_DOUBLE_EQ(ArcSagitta({{5, 5}, {5, 5}}, 100), 0);
    EXPECT_NEAR(ArcSagitta({{0, 0}, {160, 0}}, 100), 40, 1e-9);
}

// Outlines of random straight and arc draws against the buffer of their centre
// lines: areas within what the chords of both sides can miss, and no outline
// crossing itself.
TEST(DrawOutlinesProperty, AgainstBufferedCentreLines) {
    std::mt19937 rng(20'126);
    std::uniform_int_distribution<std::int32_t> coord(-5000, 5000);
    std::uniform_int_distribution<std::uint32_t> width(2, 400);
    std::uniform_int_distribution<std::int32_t> mode(0, 2);
    std::uniform_int_distribution<std::int32_t> radius(50, 3000);
    std::uniform_real_distribution<double> angle(0, 360);
    std::uniform_real_distribution<double> sweep(5, 300);
    for (int i = 0; i < 300; ++i) {
        const bool straight = i % 2 == 0;
        const std::uint32_t w = width(rng);
        const double half = w / 2.0;
        std::uint32_t drawWidth = w;
        BLine line;
        lPOLYGROUP out;
        bool round = true;
        if (straight) {
            const lPOINT a{coord(rng), coord(rng)};
            const lPOINT b{coord(rng), coord(rng)};
            const std::int32_t m = mode(rng);
            auto poly = std::make_unique<lPOLY>();
            MakeTraceOutline(*poly, a.x, a.y, b.x, b.y, w, m);
            // The group takes over ownership here, so the pointer must be released and not merely
            // read.
            out.polys = poly.release();
            DPOINT da{static_cast<double>(a.x), static_cast<double>(a.y)};
            DPOINT db{static_cast<double>(b.x), static_cast<double>(b.y)};
            // The reference buffer knows only round and flat ends, so square ends are imitated by
            // lengthening the centre line by half the width at both ends and buffering it flat.
            if (m == kSquareEnds) {
                const double len = std::hypot(db.x - da.x, db.y - da.y);
                const DPOINT u{(db.x - da.x) / len * half, (db.y - da.y) / len * half};
                da = {da.x - u.x, da.y - u.y};
                db = {db.x + u.x, db.y + u.y};
            }
            round = m == kRoundEnds;
            line.emplace_back(da.x, da.y);
            line.emplace_back(db.x, db.y);
        } else {
            const std::int32_t r = radius(rng);
            const double start = angle(rng);
            const double s = sweep(rng);
            const lARC arc = DrawArc({coord(rng), coord(rng)}, r, start, start - s);
            // Capping at 0.8 of the radius keeps the inner edge of the band clear of the centre.
            const double h = std::min(half, 0.8 * r);
            // Caps that meet across the gap overlap: left to the caller's union.
            const double gap = 2 * r * std::sin((360 - s) * kDegree / 2);
            // With radius 300 and a sweep of 300 degrees the ends are 300 apart, so a half width
            // of 200 is skipped: 404 exceeds 300. The random values are all drawn before this
            // point, so skipping does not shift later draws.
            if (gap < 2 * h + 4 || arc.Height() < 4) {
                continue;
            }
            // Drops the fraction to get an even width, and the reference uses the same value: 301
            // becomes 300 on both sides.
            drawWidth = 2 * static_cast<std::uint32_t>(h);
            // Arc passes have odd i, so this alternates round and flat ends.
            round = i % 4 == 1;
            MakeArcOutline(out, arc, drawWidth, round ? 1 : 0);
            for (int k = 0; k <= 720; ++k) {
                const DPOINT p = arc.PointAt(k / 720.0);
                line.emplace_back(p.x, p.y);
            }
            ASSERT_NE(out.polys, nullptr) << i;
            EXPECT_EQ(out.polys->next, nullptr) << i;
        }
        ASSERT_NE(out.polys, nullptr) << i;
        const std::string what = std::to_string(i) + " " + Dump(out);
        EXPECT_FALSE(CrossesItself(*out.polys)) << what;
        const BMulti swept = BoostLineBuffer(line, drawWidth / 2.0, 360, round);
        const double expected = bg::area(swept);
        // Allows the boundary to be off by one unit along its whole length, plus a thousandth of
        // the area.
        const double tolerance = PolyGroupPerimeter(&out) * 1.0 + 1e-3 * expected;
        EXPECT_NEAR(PolyGroupArea(&out), expected, tolerance) << what;
    }
}

} // namespace kv
