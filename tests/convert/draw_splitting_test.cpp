/*
 * Checks how draws, arcs and circles are broken into pieces where other elements cross them. A
 * typical test places elements, gathers them with FillList and hands the list to
 * SplitAtIntersections, which fills an EdgeList with the pieces and cuts the list down to the
 * elements concerned. The helpers turn element pointers back into positions in `added`, so that
 * expectations can name elements by the order they were placed in. The table test also runs
 * KeepCrossedElements and expects the same choice of elements from it.
 */
#include "convert/draw_splitting.hpp"
#include "convert_board.hpp"

#include <algorithm>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace kv {

namespace {

class DrawSplittingTest : public ConvertBoardTest {
protected:
    DrawSplittingTest() : d10(RoundDCode(10, 10)) {}

    // The pieces per element, each as its stated ends, in result order.
    std::map<std::size_t, std::vector<END_PTS>> PiecesByElement(const EdgeList& result) const {
        std::map<std::size_t, std::vector<END_PTS>> pieces;
        for (const EDGE& piece : result.edges) {
            const auto at = std::find(added.begin(), added.end(), piece.element);
            // An element missing from `added` gets the index added.size(), which shows up as an
            // unexpected key rather than being dropped.
            pieces[static_cast<std::size_t>(at - added.begin())].push_back(piece.edge.EndPoints());
        }
        return pieces;
    }
    // Keeps the list's own order, so a caller that only cares which elements remain sorts the
    // result first.
    std::vector<std::size_t> ElementIndices(const CListE<DBP>& list) const {
        std::vector<std::size_t> indices;
        for (const auto* node = list.head; node != nullptr; node = node->next) {
            indices.push_back(static_cast<std::size_t>(
                std::find(added.begin(), added.end(), node->item) - added.begin()));
        }
        return indices;
    }

    std::uint32_t d10;
};

// Each piece starts where the one before it ended, from the draw's start to
// its end.
void ExpectChained(const std::vector<END_PTS>& pieces, lPOINT from, lPOINT to) {
    // front() and back() need at least one piece. The fatal check leaves only this helper, so the
    // calling test runs on.
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.front().start, from);
    EXPECT_EQ(pieces.back().end, to);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].start, pieces[i - 1].end) << "piece " << i;
    }
}

TEST_F(DrawSplittingTest, StraightDrawsBreakWhereOthersCrossThem) {
    struct Case {
        std::string name;
        std::vector<END_PTS> draws;
        // Crossed draws, by index, and how many pieces each gives.
        std::map<std::size_t, std::size_t> pieces;
    };
    // A draw breaks only at a point inside it. In the T junction the upright ends on the level
    // draw at (50, 0), so draw 0 gives two pieces and draw 1 is not listed, while draws that
    // merely touch at their ends give nothing.
    const std::vector<Case> cases{
        {"middle crossing", {{{0, 0}, {100, 0}}, {{50, -50}, {50, 50}}}, {{0, 2}, {1, 2}}},
        {"T junction", {{{0, 0}, {100, 0}}, {{50, 0}, {50, 50}}}, {{0, 2}}},
        {"touching ends", {{{0, 0}, {100, 0}}, {{100, 0}, {100, 100}}}, {}},
        {"three crossings",
         {{{0, 0}, {400, 0}}, {{100, -9}, {100, 9}}, {{200, -9}, {200, 9}}, {{300, 9}, {300, -9}}},
         {{0, 4}, {1, 2}, {2, 2}, {3, 2}}},
        {"nothing crosses", {{{0, 0}, {100, 0}}, {{0, 10}, {100, 10}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        added.clear();
        for (const END_PTS& draw : c.draws) {
            Draw(draw.start, draw.end, d10);
        }
        CListE<DBP> elements;
        FillList(elements);
        EdgeList result;
        SplitAtIntersections(result, elements);
        std::vector<std::size_t> crossed;
        for (const auto& [index, count] : c.pieces) {
            crossed.push_back(index);
        }
        auto crossedIndices = ElementIndices(elements);
        std::sort(crossedIndices.begin(), crossedIndices.end());
        EXPECT_EQ(crossedIndices, crossed);
        const auto pieces = PiecesByElement(result);
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (const auto& [index, count] : c.pieces) {
            SCOPED_TRACE(index);
            ASSERT_EQ(pieces.at(index).size(), count);
            ExpectChained(pieces.at(index), c.draws[index].start, c.draws[index].end);
        }

        // A fresh list is needed, as the split above has already reduced the first one.
        CListE<DBP> kept;
        FillList(kept);
        KeepCrossedElements(kept);
        auto keptIndices = ElementIndices(kept);
        std::sort(keptIndices.begin(), keptIndices.end());
        EXPECT_EQ(keptIndices, crossed);
    }
}

TEST_F(DrawSplittingTest, CrossingPointIsSharedByBothDraws) {
    Draw({0, 0}, {100, 100}, d10);
    Draw({0, 100}, {100, 0}, d10);
    CListE<DBP> elements;
    FillList(elements);
    EdgeList result;
    SplitAtIntersections(result, elements);
    const auto pieces = PiecesByElement(result);
    EXPECT_EQ(pieces.at(0)[0].end, (lPOINT{50, 50}));
    EXPECT_EQ(pieces.at(1)[0].end, (lPOINT{50, 50}));
}

TEST_F(DrawSplittingTest, EmptyListGivesNothing) {
    CListE<DBP> elements;
    EdgeList result;
    SplitAtIntersections(result, elements);
    EXPECT_EQ(elements.count, 0);
    EXPECT_EQ(result.Count(), 0u);
    KeepCrossedElements(elements);
    EXPECT_EQ(elements.count, 0);
}

TEST_F(DrawSplittingTest, CircleCutByALineGivesHalfCircles) {
    Circle({0, 0}, 100, d10);
    // The circle starts at (100, 0), where the line crosses it too.
    Draw({-200, 0}, {200, 0}, d10);
    CListE<DBP> elements;
    FillList(elements);
    EdgeList result;
    SplitAtIntersections(result, elements);
    EXPECT_EQ(elements.count, 2);
    const auto pieces = PiecesByElement(result);
    // The cut at (100, 0) falls on the circle's own start and so adds no third piece.
    EXPECT_EQ(pieces.at(0), (std::vector<END_PTS>{{{-100, 0}, {100, 0}}, {{100, 0}, {-100, 0}}}));
    for (const EDGE& piece : result.edges) {
        if (piece.element == added[0]) {
            EXPECT_TRUE(piece.edge.IsArc());
            // Half the circumference, about 314; a whole circle would be 628.
            EXPECT_NEAR(piece.edge.Length(), 100 * std::numbers::pi, 1.0);
        }
    }
    ExpectChained(pieces.at(1), {-200, 0}, {200, 0});
    EXPECT_EQ(pieces.at(1).size(), 3u);
}

TEST_F(DrawSplittingTest, NearlyConcentricCirclesStayWhole) {
    Circle({0, 0}, 100, d10);
    Circle({2, -2}, 100, d10);
    CListE<DBP> elements;
    FillList(elements);
    EdgeList result;
    SplitAtIntersections(result, elements);
    // Circles of equal size with centres about 2.8 apart do cross, yet those points are not used
    // to split: one whole piece comes back for each.
    ASSERT_EQ(result.Count(), 2u);
    for (const EDGE& piece : result.edges) {
        EXPECT_TRUE(piece.edge.IsFullCircle());
    }
}

TEST_F(DrawSplittingTest, CirclesThatSkipEachOtherStillBreakAtALine) {
    // The line comes last in store order, so each circle meets the other one
    // first; that crossing splits nothing and must not hide the line's.
    Draw({-300, 50}, {300, 50}, d10);
    Circle({0, 0}, 100, d10);
    Circle({2, -2}, 100, d10);
    CListE<DBP> elements;
    FillList(elements);
    EdgeList result;
    SplitAtIntersections(result, elements);
    const auto pieces = PiecesByElement(result);
    ASSERT_EQ(pieces.size(), 3u);
    ExpectChained(pieces.at(0), {-300, 50}, {300, 50});
    // The line meets the first circle near x = -86.6 and 86.6 and the second near -83.4 and 87.4.
    // The two right-hand points both round to 87, so there are three distinct cuts and four
    // pieces.
    EXPECT_EQ(pieces.at(0).size(), 4u);
    for (const std::size_t circle : {std::size_t{1}, std::size_t{2}}) {
        SCOPED_TRACE(circle);
        // Two cuts plus the circle's own start, its rightmost point, give at least three pieces
        // that lead back to that start.
        EXPECT_GE(pieces.at(circle).size(), 3u);
        const lPOINT start = circle == 1 ? lPOINT{100, 0} : lPOINT{102, -2};
        ExpectChained(pieces.at(circle), start, start);
    }
}

TEST_F(DrawSplittingTest, ShortArcPieceBecomesItsChord) {
    ArcFromTo({0, 0}, {0, 100}, {100, 0}, d10);
    Draw({50, 3}, {150, 3}, d10);
    CListE<DBP> elements;
    FillList(elements);
    EdgeList result;
    SplitAtIntersections(result, elements);
    const auto pieces = PiecesByElement(result);
    ASSERT_EQ(pieces.at(0).size(), 2u);
    // At y = 3 the arc's x is the root of 10000 - 9, about 99.95, stored as 100. The rest of the
    // arc down to (100, 0) is about 3 units long and bulges only some 0.01 from its chord, so a
    // straight piece can stand for it.
    EXPECT_EQ(pieces.at(0), (std::vector<END_PTS>{{{0, 100}, {100, 3}}, {{100, 3}, {100, 0}}}));
    std::vector<bool> arcs;
    for (const EDGE& piece : result.edges) {
        if (piece.element == added[0]) {
            arcs.push_back(piece.edge.IsArc());
        }
    }
    EXPECT_EQ(arcs, (std::vector<bool>{true, false}));
}

TEST_F(DrawSplittingTest, ListOrderDoesNotChangeTheResult) {
    for (int i = 0; i < 6; ++i) {
        Draw({i * 37, 0}, {i * 37 + 120, 200}, d10);
        Draw({i * 41, 200}, {i * 41 + 90, 0}, d10);
    }
    Circle({150, 100}, 80, d10);
    const auto run = [&](bool reversed) {
        CListE<DBP> elements;
        FillList(elements, reversed);
        EdgeList result;
        SplitAtIntersections(result, elements);
        std::vector<std::pair<std::vector<std::size_t>, std::vector<END_PTS>>> out;
        std::vector<END_PTS> ends;
        for (const EDGE& piece : result.edges) {
            ends.push_back(piece.edge.EndPoints());
        }
        // The indices stay unsorted here, so the order of the remaining list has to match as well
        // as that of the pieces.
        out.emplace_back(ElementIndices(elements), ends);
        return out;
    };
    const auto forward = run(false);
    // All thirteen elements must remain, so that the comparison below covers the whole drawing.
    EXPECT_EQ(forward.front().first.size(), added.size());
    EXPECT_EQ(forward, run(true));
}

} // namespace

} // namespace kv
