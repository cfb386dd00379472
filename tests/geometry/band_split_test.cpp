/*
 * Checks the cutting of a polygon group into horizontal bands whose pieces overlap. A layout gives
 * a base and a band height, and each band reaches 5 units past its lines, so neighbours share a
 * strip 10 high. SplitGroupAtBands leaves its input alone and returns the pieces as a linked list.
 * The tests read that list bottom up, then unite the pieces again to prove that no area was lost.
 * A group that is to stay whole yields no list.
 */
#include "geometry/polygon/band_split.hpp"
#include "geometry/polygon/list_union.hpp"
#include "poly_test_shapes.hpp"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

lPOLYGROUP BandBoxGroup(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    return lPOLYGROUP(BoxPoly(x0, y0, x1, y1));
}

lPOLYGROUP BandBoxWithHole(const lRECT& outer, const lRECT& hole) {
    lPOLYGROUP group = BandBoxGroup(outer.minx, outer.miny, outer.maxx, outer.maxy);
    group.AddHole(new lPOLY(BoxPoly(hole.minx, hole.miny, hole.maxx, hole.maxy)));
    return group;
}

struct BAND_PIECE {
    std::int32_t miny;
    std::int32_t maxy;
    std::int32_t holes;
};

struct BAND_SPLIT_CASE {
    std::string name;
    lPOLYGROUP group;
    BAND_LAYOUT bands;
    // Bottom up; none when the group is to be filed whole.
    std::vector<BAND_PIECE> pieces;
};

// The first polygon of a group is its outline and the rest are holes, so counting starts at the
// second. Sorting makes the comparison independent of the list's order; pieces with the same
// bottom may come in either order. An empty list gives no pieces.
std::vector<BAND_PIECE> PiecesBottomUp(const lPOLYGROUP* head) {
    std::vector<BAND_PIECE> pieces;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        std::int32_t holes = 0;
        for (const lPOLY* p = g->polys->next; p != nullptr; p = p->next) {
            ++holes;
        }
        pieces.push_back({g->polys->box.miny, g->polys->box.maxy, holes});
    }
    std::sort(pieces.begin(), pieces.end(),
              [](const BAND_PIECE& a, const BAND_PIECE& b) { return a.miny < b.miny; });
    return pieces;
}

TEST(BandSplit, CutsIntoOverlappingPiecesOnePerBand) {
    const BAND_LAYOUT strips{0, 100};
    std::vector<BAND_SPLIT_CASE> cases;
    cases.push_back(
        {"within one band counting the overlap", BandBoxGroup(0, -5, 50, 105), strips, {}});
    // The border at 100 is cut twice, at 105 for the lower piece and at 95 for the upper one.
    cases.push_back(
        {"past the overlap", BandBoxGroup(0, 0, 50, 130), strips, {{0, 105, 0}, {95, 130, 0}}});
    cases.push_back({"three strips tall",
                     BandBoxGroup(0, 0, 50, 300),
                     strips,
                     {{0, 105, 0}, {95, 205, 0}, {195, 300, 0}}});
    cases.push_back({"hole inside the middle band",
                     BandBoxWithHole({0, 0, 100, 300}, {40, 120, 60, 180}),
                     strips,
                     {{0, 105, 0}, {95, 205, 1}, {195, 300, 0}}});
    cases.push_back({"hole crossing both lines of an overlap",
                     BandBoxWithHole({0, 0, 100, 300}, {40, 80, 60, 120}),
                     strips,
                     {{0, 105, 0}, {95, 205, 0}, {195, 300, 0}}});
    // The hole's top, 205, is exactly the upper edge of the middle band. Touching it does not open
    // the hole, so the middle piece still counts one.
    cases.push_back({"hole touching a band line from inside",
                     BandBoxWithHole({0, 0, 100, 300}, {40, 150, 60, 205}),
                     strips,
                     {{0, 105, 0}, {95, 205, 1}, {195, 300, 0}}});
    // The bottom at 97 is above 95, so the band from 95 to 205 holds the whole group although it
    // crosses the line at 100.
    cases.push_back({"bottom under 5 below a border, top in the band above",
                     BandBoxGroup(0, 97, 50, 180),
                     strips,
                     {}});
    // The base only fixes where the lines fall, not where the bands begin: with base 150 and
    // height 100 there are also lines at 50 and 250.
    cases.push_back({"layout base above the group",
                     BandBoxGroup(0, 0, 50, 300),
                     {150, 100},
                     {{0, 55, 0}, {45, 155, 0}, {145, 255, 0}, {245, 300, 0}}});
    for (BAND_SPLIT_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets a flag on the outline so that the loop below can check that each piece inherits it.
        c.group.polys->flags |= PF_MARK;
        const lPOLYGROUP before(c.group);
        GroupListPtr out;
        // For a group that fits in one band the call succeeds and leaves the list empty, which
        // matches a case without expected pieces.
        ASSERT_TRUE(SplitGroupAtBands(c.bands, c.group, out));
        EXPECT_TRUE(c.group == before);
        const std::vector<BAND_PIECE> pieces = PiecesBottomUp(out.get());
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].miny, c.pieces[i].miny) << i;
            EXPECT_EQ(pieces[i].maxy, c.pieces[i].maxy) << i;
            EXPECT_EQ(pieces[i].holes, c.pieces[i].holes) << i;
        }
        for (const lPOLYGROUP* g = out.get(); g != nullptr; g = g->next) {
            EXPECT_EQ(g->tag, kNoGroupTag);
            EXPECT_NE(g->polys->flags & PF_MARK, 0U);
            EXPECT_EQ(g->polys->box.minx, c.group.polys->box.minx);
        }
        if (out) {
            // The pieces unite again into the group.
            ASSERT_EQ(UnionPolygonList(out, false), 1);
            EXPECT_NEAR(PolyGroupArea(out.get()), PolyGroupArea(&c.group), 1e-6);
        }
    }
}

TEST(BandSplit, HoleCrossingABandLineBecomesPartOfTheOutlines) {
    const lPOLYGROUP group = BandBoxWithHole({0, 0, 100, 300}, {40, 80, 60, 120});
    GroupListPtr out;
    ASSERT_TRUE(SplitGroupAtBands({0, 100}, group, out));
    for (const lPOLYGROUP* g = out.get(); g != nullptr; g = g->next) {
        EXPECT_EQ(g->polys->next, nullptr);
        if (g->polys->box.miny == 0) {
            // The bottom piece is 105 high and loses the part of the hole from 80 to 105, which is
            // 20 wide and 25 high. The hole now opens onto the cut, hence the new corner at (40,
            // 105).
            EXPECT_NEAR(PolyGroupArea(g), 100.0 * 105 - 20.0 * 25, 1e-6);
            EXPECT_TRUE(HasVertex(*g->polys, {60, 80}));
            EXPECT_TRUE(HasVertex(*g->polys, {40, 105}));
        }
    }
}

TEST(BandSplit, PiecesFollowArcsAndNotches) {
    // A U-shaped outline: the upper band holds its two arms as two pieces; the
    // round bottom stays arcs in the lower piece.
    lPOLYGROUP u(WordPoly({M,   100, 100, 100, 3,  0,   100, 200, 100, 200, 300,
                           150, 300, 150, 120, 50, 120, 50,  300, 0,   300}));
    GroupListPtr out;
    ASSERT_TRUE(SplitGroupAtBands({0, 150}, u, out));
    const std::vector<BAND_PIECE> pieces = PiecesBottomUp(out.get());
    // The notch's floor is at 120, below the upper band's edge at 145, so the two arms are
    // separate there. The lower piece reaches 155 and keeps them joined.
    ASSERT_EQ(pieces.size(), 3U);
    EXPECT_EQ(pieces[0].miny, 0);
    EXPECT_EQ(pieces[0].maxy, 155);
    EXPECT_EQ(pieces[1].miny, 145);
    EXPECT_EQ(pieces[2].miny, 145);
    for (const lPOLYGROUP* g = out.get(); g != nullptr; g = g->next) {
        EXPECT_EQ(g->polys->box.miny == 0, g->polys->HasArcEntry());
    }
    ASSERT_EQ(UnionPolygonList(out, false), 1);
    EXPECT_NEAR(PolyGroupArea(out.get()), PolyGroupArea(&u), 1.0);
}

TEST(BandSplit, OddCrossingCountReportsFailureWithNothingOut) {
    // A major arc left whole, from the top round the left and bottom to the
    // right, where the boundary turns back down: the line y = 0 counts the
    // right side but not where the arc crosses on the left, an odd count.
    const lPOLYGROUP open(
        WordPoly({M, 0, 0, 100, AF_ARC | AF_CCW, 0, 100, 100, 0, 100, -50, 150, -50, 150, 100}));
    // The list starts with a square in it, so the null check below proves that a failed split
    // clears earlier contents.
    GroupListPtr out(NewPolyGroup(new lPOLY(SquarePoly(0, 0, 10))));
    // Base -105 and height 100 put a line at -5, and its overlap puts a cut at y = 0.
    EXPECT_FALSE(SplitGroupAtBands({-105, 100}, open, out));
    EXPECT_EQ(out, nullptr);
}

// The union of two pieces drops a part of one that reaches only a few units
// past the other: such a group is filed whole rather than cut.
TEST(BandSplit, GroupReachingThinlyPastAnOverlapIsNotCut) {
    struct THIN_CASE {
        const char* name;
        lPOLYGROUP group;
        bool cut;
    };
    const std::vector<THIN_CASE> cases = {
        {"top 5 past the overlap", BandBoxGroup(0, 0, 50, 110), false},
        {"top 12 past the overlap", BandBoxGroup(0, 0, 50, 117), true},
        {"bottom 5 under the overlap", BandBoxGroup(0, 90, 50, 300), false},
        {"hole edges 5 past the overlap", BandBoxWithHole({0, 0, 100, 300}, {40, 90, 60, 110}),
         false},
    };
    for (const THIN_CASE& c : cases) {
        GroupListPtr out;
        // Here a group left whole reports false, unlike one that fits in a single band, which
        // reports true; both leave the list empty. With a cut at 105, a top at 110 is refused and
        // one at 117 is accepted.
        EXPECT_EQ(SplitGroupAtBands({0, 100}, c.group, out), c.cut) << c.name;
        EXPECT_EQ(out != nullptr, c.cut) << c.name;
    }
}

TEST(BandSplit, DegenerateGroupGivesNothing) {
    // An outline without width that is 500 tall: it spans several bands, so it cannot pass as
    // fitting in one.
    const lPOLYGROUP flat(PointPoly({{0, 0}, {0, 500}}));
    GroupListPtr out;
    EXPECT_FALSE(SplitGroupAtBands({0, 100}, flat, out));
    EXPECT_EQ(out, nullptr);
}

} // namespace
} // namespace kv
