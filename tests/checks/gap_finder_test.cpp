/*
 * Runs the gap search over small hand-built polygons and compares the lengths it reports with
 * expected lists. Each case builds an outline with optional holes, passes it to a helper that
 * searches and then frees it, and reads what a collector gathered through its violation callback.
 * The last test takes the same collector through the spacing check inside one copper area.
 * Coordinates are plain integers, and each test keeps a display units scope open while it builds
 * and searches.
 */
#include "checks/engine/gap_finder.hpp"
#include "checks/engine/spacing_engine.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "geometry/search/edge_distance.hpp"
#include "units_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

struct FOUND : DIM_VIOLATION_COLLECTOR {
    std::vector<std::uint32_t> lengths;
    std::vector<bool> withPolygons;

    // Both vectors grow by one entry per call, so equal indexes describe the same violation. The
    // length is the distance between its two points, rounded to whole units.
    void OnViolation(const GAP_VIOLATION& v, std::uint8_t, const lPOLYGROUP*) override {
        lengths.push_back(SegmentLengthRounded({v.p, v.q}));
        withPolygons.push_back(v.polygonA != nullptr);
    }
};

using WORDS = std::vector<std::int32_t>;

// Serves outlines as well as holes; the words alternate x and y. The box is recomputed after the
// vertices are set because it derives from them. The new polygon belongs to the group it is handed
// to.
lPOLY* HolePolyOf(const WORDS& words) {
    auto* poly = new lPOLY;
    poly->SetVertexWords(words, 0);
    poly->RecomputeBBox();
    return poly;
}

// An outline with its holes, given as plain vertices.
lPOLYGROUP* GroupWithHoles(const WORDS& outline, const std::vector<WORDS>& holes = {}) {
    lPOLYGROUP* group = NewPolyGroup(HolePolyOf(outline));
    for (const WORDS& hole : holes) {
        group->AddHole(HolePolyOf(hole));
    }
    return group;
}

WORDS Rect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    return {x0, y0, x1, y0, x1, y1, x0, y1};
}

// Two 2000 squares joined by a neck 2000 long and `width` wide.
WORDS Dumbbell(std::int32_t width) {
    // Centres the neck on y = 1000, the middle of the squares: width 400 gives lo 800 and hi 1200.
    // Taking hi from lo keeps an odd width exact, so 401 gives 800 and 1201.
    const std::int32_t lo = 1000 - width / 2;
    const std::int32_t hi = lo + width;
    return {0,    0,    2000, 0,    2000, lo, 4000, lo, 4000, 0,    6000, 0,
            6000, 2000, 4000, 2000, 4000, hi, 2000, hi, 2000, 2000, 0,    2000};
}

// Frees the group after the search, so a group can be passed only once. A sliver limit of 0 means
// the same limit as for gaps.
FOUND Gaps(lPOLYGROUP* group, GapMethod method, std::uint32_t limit, std::uint32_t sliver = 0) {
    FOUND found;
    GAP_SEARCH_PARAMS params{method, limit, sliver == 0 ? limit : sliver, 0, &found};
    FindGapsInPolyGroupList(params, group);
    EXPECT_EQ(params.countdown, 0);
    FreePolyGroupList(group);
    return found;
}

TEST(GapFinder, NarrowPlacesByMethod) {
    const DisplayUnitsScope units{kUnitsMil, 1000};
    // A function rather than one shared group, since Gaps frees what it gets and several cases
    // need the same shape.
    const auto trace = [] { return GroupWithHoles(Rect(0, 0, 5000, 200)); };
    // The web between the holes is 1350 - 1200 = 150 wide. The outer edges are at least 1000 from
    // either hole, so with a limit of 400 the web is the one narrow place.
    const auto twoHoles = [] {
        return GroupWithHoles(Rect(0, 0, 3000, 3000),
                              {Rect(1000, 1000, 1200, 1200), Rect(1350, 1000, 1550, 1200)});
    };
    struct CASE {
        const char* name;
        lPOLYGROUP* group;
        GapMethod method;
        std::uint32_t limit;
        std::vector<std::uint32_t> lengths;
    };
    // The limit is exclusive: a neck of 400 passes at 400 and is found at 401, once at each end.
    // The two holes beside the edge both lie 150 from it, but one covers 100 x 100 = 10,000 square
    // units and is ignored, while the other covers 100 x 161 = 16,100 and counts. The slot in the
    // last case is 1503 - 1500 = 3 wide, which is taken as the boundary touching itself.
    const CASE cases[] = {
        {"a thin trace, feature size: slivers ignored", trace(), GapMethod::FeatureSize, 400, {}},
        {"a thin trace, slivers only: one across it", trace(), GapMethod::SliversOnly, 400, {200}},
        {"a thin trace, both", trace(), GapMethod::Both, 400, {200}},
        {"a trace one under the limit",
         GroupWithHoles(Rect(0, 0, 5000, 399)),
         GapMethod::SliversOnly,
         400,
         {399}},
        {"a trace at the limit",
         GroupWithHoles(Rect(0, 0, 5000, 400)),
         GapMethod::SliversOnly,
         400,
         {}},
        {"a trace wider than the limit",
         GroupWithHoles(Rect(0, 0, 5000, 410)),
         GapMethod::SliversOnly,
         400,
         {}},
        {"a neck at the limit", GroupWithHoles(Dumbbell(400)), GapMethod::FeatureSize, 400, {}},
        {"a neck one inside the limit: found at both its ends",
         GroupWithHoles(Dumbbell(400)),
         GapMethod::FeatureSize,
         401,
         {400, 400}},
        {"a long neck is no sliver",
         GroupWithHoles(Dumbbell(200)),
         GapMethod::SliversOnly,
         400,
         {}},
        {"two holes' web, feature size", twoHoles(), GapMethod::FeatureSize, 400, {150}},
        {"two holes' web, both", twoHoles(), GapMethod::Both, 400, {150}},
        {"two holes' web, slivers only", twoHoles(), GapMethod::SliversOnly, 400, {}},
        {"a chamfered corner",
         GroupWithHoles({0, 0, 3000, 0, 3000, 2900, 2900, 3000, 0, 3000}),
         GapMethod::Both,
         400,
         {}},
        {"a hole of negligible area beside the edge",
         GroupWithHoles(Rect(0, 0, 3000, 3000), {Rect(150, 1000, 250, 1100)}),
         GapMethod::FeatureSize,
         400,
         {}},
        {"a hole just above negligible beside the edge",
         GroupWithHoles(Rect(0, 0, 3000, 3000), {Rect(150, 1000, 250, 1161)}),
         GapMethod::FeatureSize,
         400,
         {150}},
        {"a boundary within 3 units of itself is touching",
         GroupWithHoles(
             {0, 0, 3000, 0, 3000, 3000, 1503, 3000, 1503, 1000, 1500, 1000, 1500, 3000, 0, 3000}),
         GapMethod::FeatureSize,
         400,
         {}},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(Gaps(c.group, c.method, c.limit).lengths, c.lengths) << c.name;
    }
}

TEST(GapFinder, AWholeNarrowGroupHasNoPolygons) {
    const DisplayUnitsScope units{kUnitsMil, 1000};
    const FOUND found = Gaps(GroupWithHoles(Rect(0, 0, 5000, 200)), GapMethod::Both, 400);
    ASSERT_EQ(found.withPolygons.size(), 1U);
    // A group that is narrow as a whole is reported with its length but a null first polygon, so a
    // collector has to test polygonA before using it.
    EXPECT_FALSE(found.withPolygons[0]);
}

// A copper area's holes through the spacing engine: the hole's inside is
// space, so its narrow neck is copper too close across it.
TEST(GapFinder, HolesOfAnAreaThroughTheSpacingEngine) {
    const DisplayUnitsScope units{kUnitsMil, 1000};
    struct CASE {
        const char* name;
        WORDS hole;
        std::vector<std::uint32_t> lengths;
    };
    // The neck of the first hole is 1600 - 1400 = 200 high, under the limit of 400 used below. The
    // second hole is 200 by 300, under the limit both ways, and still gives nothing. Both holes
    // stay at least 1000 from the area's outline, so the outline adds no finding.
    const CASE cases[] = {
        {"a hole with a narrow neck: found at both its ends",
         {1000, 1000, 3000, 1000, 3000, 1400, 5000, 1400, 5000, 1000, 7000, 1000,
          7000, 3000, 5000, 3000, 5000, 1600, 3000, 1600, 3000, 3000, 1000, 3000},
         {200, 200}},
        {"a small void", Rect(1000, 1000, 1200, 1300), {}},
    };
    for (const CASE& c : cases) {
        lPOLYGROUP* area = GroupWithHoles(Rect(0, 0, 8000, 4000), {c.hole});
        GRP_QT set(area, true);
        FOUND found;
        CheckSpacingWithinPolygon(*area, set, 400, found);
        EXPECT_EQ(found.lengths, c.lengths) << c.name;
    }
}

} // namespace

} // namespace kv
