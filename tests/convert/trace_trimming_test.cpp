/*
 * Runs the trimming of trace ends on small sets of draws and arcs and checks both of its outputs.
 * The element list goes in holding the candidates and comes out holding those to delete, while the
 * edge list receives the replacements and connectors. The fixture turns both into positions in
 * `added`, so expected results can be written as small indices and coordinates. A test therefore
 * adds its elements first, fills the list from them, trims, and only then reads the list back.
 */
#include "convert/trace_trimming.hpp"
#include "convert_board.hpp"
#include "geometry/primitives/segment_helpers.hpp"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace kv {

namespace {

// A piece of the result: the index of the draw it replaces (-1 for a new
// connector) and its ends (a connector's in ascending order, as its
// direction depends on which draw the store ranks first).
struct Piece {
    int draw;
    END_PTS ends;

    friend bool operator==(const Piece&, const Piece&) = default;
};

// The draw index comes first, so connectors, with -1, sort ahead of replaced draws. The
// coordinates then decide between several connectors, which all share that index.
bool PieceLess(const Piece& a, const Piece& b) {
    const auto key = [](const Piece& p) {
        return std::tuple{p.draw, p.ends.start.x, p.ends.start.y, p.ends.end.x, p.ends.end.y};
    };
    return key(a) < key(b);
}

// Run on actual and expected pieces alike, so a table entry may list its pieces in any order and
// write a connector from either end. A replaced draw keeps its direction, so a result that
// reversed it would fail.
std::vector<Piece> Normalised(std::vector<Piece> pieces) {
    for (Piece& piece : pieces) {
        if (piece.draw < 0) {
            // Must come before the sort, as the ends are part of the sort key.
            OrderSegmentEnds(piece.ends);
        }
    }
    std::sort(pieces.begin(), pieces.end(), PieceLess);
    return pieces;
}

class TraceTrimmingTest : public ConvertBoardTest {
protected:
    TraceTrimmingTest() : d10(RoundDCode(10, 10)) {}

    // Gives the position of the first match in the order of adding, or -1 for an element the test
    // did not add.
    int IndexOf(const DBP& element) const {
        const auto at = std::find(added.begin(), added.end(), element);
        return at == added.end() ? -1 : static_cast<int>(at - added.begin());
    }
    // Keeps the order of the list, so a caller that expects ascending indices has to sort.
    std::vector<int> Indices(const CListE<DBP>& list) const {
        std::vector<int> indices;
        for (const auto* node = list.head; node != nullptr; node = node->next) {
            indices.push_back(IndexOf(node->item));
        }
        return indices;
    }
    std::vector<Piece> Pieces(const EdgeList& result) const {
        std::vector<Piece> pieces;
        for (const EDGE& edge : result.edges) {
            // A null element pointer marks an edge that replaces no draw, and is tested before the
            // lookup.
            pieces.push_back({edge.element.element == nullptr ? -1 : IndexOf(edge.element),
                              edge.edge.EndPoints()});
        }
        return pieces;
    }

    std::uint32_t d10;
};

TEST_F(TraceTrimmingTest, FreeEndsAreConnectedOrClipped) {
    struct Case {
        std::string name;
        std::vector<END_PTS> draws;
        std::uint32_t connect;
        // An overshoot has to pass this length and the fraction below: 3 passes a clip of 5 but
        // not one of 2.
        std::uint32_t clip;
        // The share of the draw's own length that may go: 3 of 100 is 0.03, which passes 0.1 but
        // not 0.02.
        double fraction;
        // The draws to delete; a duplicate pair as -1, as either may go.
        std::vector<int> deleted;
        std::vector<Piece> result;
    };
    // In the corner join the ends (-5, 0) and (0, 5) lie about 7.1 apart, within 10, and their
    // lines meet at (0, 0), so both draws are replaced. In the nearly parallel case the second
    // line rises 1 in 100 and would meet y = 0 only at x = 5, far back along the first draw, so a
    // connector bridges the gap instead.
    const std::vector<Case> cases{
        {"duplicate only", {{{0, 0}, {100, 0}}, {{0, 0}, {100, 0}}}, 0, 0, 0, {-1}, {}},
        {"reversed duplicate", {{{0, 0}, {100, 0}}, {{100, 0}, {0, 0}}}, 10, 5, 0.1, {-1}, {}},
        {"corner join at 90 degrees",
         {{{-100, 0}, {-5, 0}}, {{0, 5}, {0, 100}}},
         10,
         0,
         0,
         {0, 1},
         {{0, {{-100, 0}, {0, 0}}}, {1, {{0, 0}, {0, 100}}}}},
        {"collinear ends get a connector",
         {{{0, 0}, {100, 0}}, {{105, 0}, {205, 0}}},
         10,
         0,
         0,
         {},
         {{-1, {{105, 0}, {100, 0}}}}},
        {"acute ends get a connector",
         {{{0, 0}, {100, 0}}, {{104, 3}, {10, 50}}},
         10,
         0,
         0,
         {},
         {{-1, {{104, 3}, {100, 0}}}}},
        {"ends too far apart", {{{0, 0}, {100, 0}}, {{120, 0}, {220, 0}}}, 10, 0, 0, {}, {}},
        {"any distance",
         {{{0, 0}, {100, 0}}, {{5000, 0}, {6000, 0}}},
         kTrimNoLimit,
         0,
         0,
         {},
         {{-1, {{5000, 0}, {100, 0}}}}},
        {"overshoot within a tenth",
         {{{0, 0}, {100, 0}}, {{97, -50}, {97, 50}}},
         0,
         5,
         0.1,
         {0},
         {{0, {{0, 0}, {97, 0}}}}},
        {"overshoot above two percent",
         {{{0, 0}, {100, 0}}, {{97, -50}, {97, 50}}},
         0,
         5,
         0.02,
         {},
         {}},
        {"overshoot longer than the clip",
         {{{0, 0}, {100, 0}}, {{97, -50}, {97, 50}}},
         0,
         2,
         0.1,
         {},
         {}},
        {"overshoot without a length limit",
         {{{0, 0}, {100, 0}}, {{97, -50}, {97, 50}}},
         0,
         kTrimNoLimit,
         0.1,
         {0},
         {{0, {{0, 0}, {97, 0}}}}},
        {"overshoot and shortfall meet",
         {{{0, 0}, {102, 0}}, {{100, 2}, {100, 100}}},
         0,
         5,
         0.1,
         {0, 1},
         {{0, {{0, 0}, {100, 0}}}, {1, {{100, 0}, {100, 100}}}}},
        {"coinciding ends stay", {{{0, 0}, {100, 0}}, {{100, 0}, {100, 100}}}, 10, 5, 0.5, {}, {}},
        {"T junction stays", {{{0, 0}, {100, 0}}, {{50, 0}, {50, 100}}}, 10, 5, 0.5, {}, {}},
        {"nearly parallel ends get a connector, not a far corner",
         {{{0, 0}, {100, 0}}, {{105, 1}, {205, 2}}},
         10,
         0,
         0,
         {},
         {{-1, {{105, 1}, {100, 0}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, and the indices in the table count from the first draw of
        // their own case.
        added.clear();
        for (const END_PTS& draw : c.draws) {
            Draw(draw.start, draw.end, d10);
        }
        CListE<DBP> elements;
        FillList(elements, true);
        EdgeList result;
        TrimTraceEnds(elements, c.connect, c.clip, c.fraction, result);
        std::vector<int> deleted = Indices(elements);
        // Which of two equal draws goes is left open, so only the number of deletions is checked.
        if (c.deleted == std::vector<int>{-1}) {
            ASSERT_EQ(deleted.size(), 1u);
        } else {
            std::sort(deleted.begin(), deleted.end());
            EXPECT_EQ(deleted, c.deleted);
        }
        const std::vector<Piece> pieces = Normalised(Pieces(result));
        const std::vector<Piece> expected = Normalised(c.result);
        // Stops the test on a mismatch, as the loop below indexes both vectors with one counter.
        ASSERT_EQ(pieces.size(), expected.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].draw, expected[i].draw) << i;
            EXPECT_EQ(pieces[i].ends.start, expected[i].ends.start) << i;
            EXPECT_EQ(pieces[i].ends.end, expected[i].ends.end) << i;
        }
    }
}

TEST_F(TraceTrimmingTest, ArcsTakePartButFullCirclesDoNot) {
    // An arc from (0, 100) clockwise to (100, 0) about the origin, and the
    // same arc again: one of them is a duplicate.
    ArcFromTo({0, 0}, {0, 100}, {100, 0}, d10);
    ArcFromTo({0, 0}, {0, 100}, {100, 0}, d10);
    // A full circle with a draw ending 3 past it, and a draw ending 5 from it.
    Circle({1000, 0}, 100, d10);
    Draw({1000, 0}, {1103, 0}, d10);
    Draw({1000, 300}, {1000, 105}, d10);
    CListE<DBP> elements;
    FillList(elements);
    EdgeList result;
    // The limits would let both draws act on the circle if it took part: 1103 is 3 past its edge
    // at 1100, within the clip of 5 and a tenth of 103, and 105 is 5 from its top, within the
    // connect distance of 10. An empty result shows that it is left out.
    TrimTraceEnds(elements, 10, 5, 0.1, result);
    const std::vector<int> deleted = Indices(elements);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_LT(deleted[0], 2) << "one of the two arcs";
    EXPECT_TRUE(result.edges.empty());
}

TEST_F(TraceTrimmingTest, DifferentDCodesOnTheSamePathAreNoDuplicates) {
    const std::uint32_t d11 = RoundDCode(11, 20);
    Draw({0, 0}, {100, 0}, d10);
    Draw({0, 0}, {100, 0}, d11);
    CListE<DBP> elements;
    FillList(elements);
    EdgeList result;
    // Limits of 0 still delete duplicates, as the table's first case shows, so an empty list here
    // comes from the differing D-codes.
    TrimTraceEnds(elements, 0, 0, 0, result);
    EXPECT_EQ(elements.count, 0);
    EXPECT_TRUE(result.edges.empty());
}

} // namespace

} // namespace kv
