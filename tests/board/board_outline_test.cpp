/*
 * Places draws, arcs, flashes and regions on the test board, then checks what is gathered from
 * them: edge segments, a tree of flash points and the board's outline polygon. OpenRegion chooses
 * the bank, layer, sub-layer, kind and D-code that the following Add call writes into, so the two
 * must stay in that order, and a block level pushed around them repeats the elements. The outline
 * polygon comes from a region on the asked layers, or else from a loop of draws on a layer typed
 * as board outline.
 */
#include "action_board.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/outlines/board_outline.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace kv {

namespace {

using BoardOutlineTest = ActionBoardTest;

// Writes an edge as centre, start, end and flags, then sorts the texts, so that a comparison
// ignores the order of collection but still notices a missing or doubled edge.
std::vector<std::string> EdgeTexts(const CListE<lPOLY_EDGE>& edges) {
    std::vector<std::string> texts;
    for (const auto* node = edges.head; node != nullptr; node = node->next) {
        const lPOLY_EDGE& e = node->item;
        texts.push_back(FormatString("c%d,%d %d,%d>%d,%d f%u", e.centre.x, e.centre.y, e.start.x,
                                     e.start.y, e.end.x, e.end.y, e.flags));
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Copies just the used words, so two polygons compare by content and not by address.
std::vector<std::int32_t> Words(const lPOLY& poly) {
    return {poly.words, poly.words + poly.used};
}

TEST_F(BoardOutlineTest, SegmentsOfDrawsAndArcsAtEveryCopy) {
    dcodes().SetDCodeShape(20, MakeShape(kShapeRound, 5, 0));
    dcodes().SetDCodeShape(21, MakeShape(kShapePolygon, 0, 0));
    const std::uint32_t round = dcodes().GetDCodeIndex(20);
    const std::uint32_t fill = dcodes().GetDCodeIndex(21);
    // Two columns 1000 apart and one row: what is added before PopBlockLevel appears at x and at x
    // + 1000.
    PushBlockLevel(SR_PTR{2, 1, 1000, 0, {}}, 1);
    OpenRegion({kUnselectedBank, 20, 1}, kStraight, fill);
    AddStraightElement({{0, 0}, {100, 0}});
    // Clockwise from the left of its circle over the top to the right.
    OpenRegion({kUnselectedBank, 20, 1}, kArc, fill);
    lARC arc{{-10, 0}, {10, 0}, {50, 50}, 10, 0};
    arc.ComputeQuadrantMask();
    AddArcElement(arc);
    // The flash at 7,7 is in neither expected list, since a flash contributes no segment.
    OpenRegion({kUnselectedBank, 20, 1}, kFlash, fill);
    AddFlashElement({7, 7});
    PopBlockLevel();
    OpenRegion({kUnselectedBank, 20, 1}, kStraight, round);
    AddStraightElement({{0, 0}, {0, 100}});
    // A draw without a D-code, on another sub-layer, still counts while outlineDCodeOnly is off.
    OpenRegion({kUnselectedBank, 20, 2}, kStraight, kNoDCode);
    AddStraightElement({{1, 1}, {2, 2}});
    OpenRegion({kSelectedBank, 20, 1}, kStraight, fill);
    AddStraightElement({{5, 5}, {6, 6}});

    // Straight edges have centre 0,0 and absolute ends, so the copy shifts the ends: 0,0>100,0
    // becomes 1000,0>1100,0. Arc ends are relative to the centre, so there the copy moves the
    // centre from 50,50 to 1050,50 and keeps the ends. The half circle is split at its top, 0,10,
    // giving two edges per copy: 2 straight edges, 4 arc edges and the selected bank's draw make
    // 7.
    const std::vector<std::string> filled{"c0,0 0,0>100,0 f0",      "c0,0 1000,0>1100,0 f0",
                                          "c0,0 5,5>6,6 f0",        "c1050,50 -10,0>0,10 f17",
                                          "c1050,50 0,10>10,0 f17", "c50,50 -10,0>0,10 f17",
                                          "c50,50 0,10>10,0 f17"};
    std::vector<std::string> all = filled;
    all.insert(all.end(), {"c0,0 0,0>0,100 f0", "c0,0 1,1>2,2 f0"});
    std::sort(all.begin(), all.end());
    for (const bool outlineDCodeOnly : {false, true}) {
        SCOPED_TRACE(outlineDCodeOnly);
        OUTLINE_SEGMENTS segments;
        segments.outlineDCodeOnly = outlineDCodeOnly;
        EXPECT_TRUE(CollectOutlineSegmentsOfLayer(20, segments));
        EXPECT_EQ(EdgeTexts(segments.edges), outlineDCodeOnly ? filled : all);
        // The offset of the current block copy has to be back at zero once the collection ends, so
        // that it does not leak into later work.
        EXPECT_EQ(StepCopyOffset, (lPOINT{0, 0}));
    }
}

TEST_F(BoardOutlineTest, FlashPointTreeHoldsPaintFlashesOfTheLayers) {
    PushBlockLevel(SR_PTR{2, 1, 50, 0, {}}, 1);
    OpenRegion({kUnselectedBank, 30, 1}, kFlash, d10);
    AddFlashElement({1, 1});
    PopBlockLevel();
    OpenRegion({kUnselectedBank, 30, 1}, kStraight, d11);
    AddStraightElement({{0, 0}, {4, 4}});
    // Sub-layer 2 is left out of the tree, while the flashes on sub-layers 1 and 3 are taken,
    // although they lie in different banks.
    OpenRegion({kUnselectedBank, 30, 2}, kFlash, d10);
    AddFlashElement({7, 7});
    OpenRegion({kSelectedBank, 30, 3}, kFlash, d10);
    AddFlashElement({9, 9});
    OpenRegion({kUnselectedBank, 31, 1}, kFlash, d10);
    AddFlashElement({3, 3});

    QT1P<lPOINT> tree = BuildFlashPointTree(LayerSetFromNumbers({30}));
    std::vector<lPOINT> points;
    tree.ForEachItem(
        [&](BBNODE<lPOINT>& item, QT1P<lPOINT>&, std::intptr_t) { points.push_back(item.item); },
        0);
    std::sort(points.begin(), points.end(),
              [](lPOINT a, lPOINT b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    // The block repeats 1,1 at x = 1 + 50 = 51. The draw adds no point, and 3,3 lies on layer 31,
    // which was not asked for.
    EXPECT_EQ(points, (std::vector<lPOINT>{{1, 1}, {9, 9}, {51, 1}}));
    EXPECT_EQ(tree.treeBox, (lRECT{1, 1, 51, 9}));

    EXPECT_TRUE(BuildFlashPointTree(LayerSetFromNumbers({50})).IsEmpty());
}

TEST_F(BoardOutlineTest, BoardOutlineIsTheLayersOnlyRegion) {
    OpenRegion({kUnselectedBank, 40, 1}, kRegionKind, kNoDCode);
    AddRegionElement(NewSquareGroup({0, 0}, 10));
    OpenRegion({kSelectedBank, 44, 1}, kRegionKind, kNoDCode);
    AddRegionElement(NewSquareGroup({20, 20}, 5));
    OpenRegion({kUnselectedBank, 45, 1}, kRegionKind, kNoDCode);
    AddRegionElement(NewSquareGroup({0, 0}, 10));
    OpenRegion({kUnselectedBank, 46, 1}, kRegionKind, kNoDCode);
    AddRegionElement(NewSquareGroup({0, 0}, 10));
    AddRegionElement(NewSquareGroup({30, 0}, 10));
    // A board-outline layer whose draws do not decide when a region exists.
    SetLayerType(41, kBoardOutlineLayerType);
    OpenRegion({kUnselectedBank, 41, 1}, kStraight, d11);
    AddStraightElement({{0, 0}, {100, 0}});

    // Reads the expected words straight from the store. It follows first and chain without a null
    // check, so it suits just those layers that hold a region; layer 44 is the one filled in the
    // selected bank, number 1.
    const auto outlineOf = [](int layer) {
        const REGION* region = Board()
                                   .banks[layer == 44 ? 1 : 0]
                                   .entries[static_cast<std::size_t>(layer)]
                                   .first->chain;
        return Words(*static_cast<const REGION_RECORD*>(region->records)->group.polys);
    };
    struct Case {
        std::vector<int> layers;
        int regionLayer;
    };
    // A regionLayer of 0 means that no outline is expected. Layers 44 and 45 hold one region each,
    // and the one on 44 is returned. An empty set, two regions on one layer (46) and a layer
    // without regions (47) give none; the single open draw on layer 41 closes no loop that could
    // stand in.
    const Case cases[] = {
        {{40}, 40}, {{44, 45}, 44}, {{}, 0}, {{46}, 0}, {{47}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layers.empty() ? 0 : c.layers.front());
        const std::unique_ptr<lPOLY> outline = BoardOutlinePolygon(LayerSetFromNumbers(c.layers));
        if (c.regionLayer == 0) {
            EXPECT_EQ(outline, nullptr);
        } else {
            ASSERT_NE(outline, nullptr);
            EXPECT_EQ(Words(*outline), outlineOf(c.regionLayer));
            EXPECT_EQ(outline->next, nullptr);
        }
    }
}

// Adds one draw to layer 41, so a loop consists of separate elements that have to be joined by
// their ends.
void AddOutlineDraw(std::uint32_t dcode, lPOINT a, lPOINT b) {
    OpenRegion({kUnselectedBank, 41, 1}, kStraight, dcode);
    AddStraightElement({a, b});
}

TEST_F(BoardOutlineTest, BoardOutlineIsTheLargestCompactLoopOfOutlineDraws) {
    SetLayerType(41, kBoardOutlineLayerType);
    // A board with one rounded corner, drawn with gaps of two mils at two
    // corners, and a square cut-out inside it.
    const std::int32_t w = 4000000;
    const std::int32_t h = 3000000;
    const std::int32_t r = 500000;
    const std::int32_t gap = RoundToInt(2.0 * UnitsPerMil());
    // Starts two mils to the right of the origin, where the left edge ends. The top edge likewise
    // stops two mils short of the arc, which begins at x = w - r; the other joints meet exactly.
    AddOutlineDraw(d11, {gap, 0}, {w, 0});
    AddOutlineDraw(d11, {w, 0}, {w, h - r});
    AddOutlineDraw(d11, {w - r - gap, h}, {0, h});
    AddOutlineDraw(d11, {0, h}, {0, 0});
    OpenRegion({kUnselectedBank, 41, 1}, kArc, d11);
    // The ends are relative to the centre, so the arc runs from (3500000, 3000000) to (4000000,
    // 2500000).
    lARC corner{{0, r}, {r, 0}, {w - r, h - r}, r, 0};
    corner.ComputeQuadrantMask();
    AddArcElement(corner);
    const lPOINT cut[] = {
        {1000000, 1000000}, {1500000, 1000000}, {1500000, 1500000}, {1000000, 1500000}};
    for (int k = 0; k < 4; ++k) {
        // The modulo joins the last corner back to the first, which closes the cut-out.
        AddOutlineDraw(d11, cut[k], cut[(k + 1) % 4]);
    }
    // A region elsewhere does not count: the set's layer holds none.
    const std::unique_ptr<lPOLY> outline = BoardOutlinePolygon(LayerSetFromNumbers({60}));
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->box, (lRECT{0, 0, w, h}));
    // The rounded corner removes (1 - pi/4) * r * r, about 5.4e10 of 1.2e13 or 0.45 %. The
    // tolerance of 0.1 % is tighter than that, so an outline with a square corner would fail.
    // Widening to double comes first because w * h does not fit in 32 bits.
    const double area = double{w} * h - (1.0 - std::numbers::pi / 4) * double{r} * r;
    // The absolute value keeps the check independent of the direction in which the loop is wound.
    EXPECT_NEAR(std::fabs(outline->SignedArea()), area, area * 1e-3);
    EXPECT_EQ(outline->next, nullptr);
}

TEST_F(BoardOutlineTest, LongThinOutlineLoopIsNoBoard) {
    SetLayerType(41, kBoardOutlineLayerType);
    // A slot 100 times longer than wide: its inscribed circle covers under 1 %.
    const lPOINT slot[] = {{0, 0}, {10000000, 0}, {10000000, 100000}, {0, 100000}};
    for (int k = 0; k < 4; ++k) {
        AddOutlineDraw(d11, slot[k], slot[(k + 1) % 4]);
    }
    // The circle has radius 50000 and an area of about 7.9e9 against 1e12 for the slot, or 0.79 %.
    EXPECT_EQ(BoardOutlinePolygon(LayerSetFromNumbers({60})), nullptr);
    // Draws that close nothing give no outline either.
    SetLayerType(41, 0);
    SetLayerType(42, kBoardOutlineLayerType);
    OpenRegion({kUnselectedBank, 42, 1}, kStraight, d11);
    AddStraightElement({{0, 0}, {100000, 0}});
    AddStraightElement({{0, 0}, {0, 100000}});
    EXPECT_EQ(BoardOutlinePolygon(LayerSetFromNumbers({60})), nullptr);
}

} // namespace

} // namespace kv
