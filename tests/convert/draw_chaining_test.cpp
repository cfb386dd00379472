/*
 * Tests how draws and arcs are joined end to end into closed or open chains, and which polygon
 * comes with each. The helper Chain lists the elements added so far, runs the chaining and records
 * what the visitor receives, naming elements by the order in which they were added. Tests then
 * compare the recorded members, polygon words and areas. Areas gather in the fixture across calls,
 * so an index into them matches a chain only if they were empty before the call.
 */
#include "convert/draw_chaining.hpp"
#include "convert_board.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace kv {

namespace {

struct ChainSeen {
    bool closed = false;
    std::size_t first = 0;
    std::vector<std::size_t> elements;
    std::vector<std::int32_t> words;

    friend bool operator==(const ChainSeen&, const ChainSeen&) = default;
};

class DrawChainingTest : public ConvertBoardTest {
protected:
    // Two wide ends reach 50 each and so overlap across a gap below 100, while thin ends have no
    // width to help them join.
    DrawChainingTest() : thin(RoundDCode(10, 0)), wide(RoundDCode(11, 100)) {}

    std::size_t IndexOf(const DBP& element) const {
        return static_cast<std::size_t>(std::find(added.begin(), added.end(), element) -
                                        added.begin());
    }

    // Every chain handed over; the visitor stops after stopAfter chains.
    std::vector<ChainSeen> Chain(bool openChains, bool exactJoinsOnly, bool reversed = false,
                                 std::size_t stopAfter = 1000, bool* completed = nullptr) {
        CListE<DBP> elements;
        FillList(elements, reversed);
        std::vector<ChainSeen> seen;
        const bool all = ChainDrawsToPolygons(
            elements, openChains, exactJoinsOnly,
            [&](bool closed, const DBP& first, const CListE<DBP>& chain,
                const lPOLY_COLLECTOR& polygon) {
                ChainSeen s{closed, IndexOf(first), {}, {}};
                for (const auto* node = chain.head; node != nullptr; node = node->next) {
                    s.elements.push_back(IndexOf(node->item));
                }
                // Sorting makes the comparison about which elements were joined; the path taken
                // through them shows in the words.
                std::sort(s.elements.begin(), s.elements.end());
                const auto words = polygon.Words();
                s.words.assign(words.begin(), words.end());
                seen.push_back(s);
                areas.push_back(std::abs(polygon.Poly(!closed).SignedArea()));
                // Returning false ends the run, so a limit of 1 stops it right after the first
                // chain has been recorded.
                return seen.size() < stopAfter;
            });
        if (completed != nullptr) {
            *completed = all;
        }
        return seen;
    }

    // A square of side 1000 at the origin, each draw starting the gap after
    // its corner.
    void Square(std::int32_t gap, std::uint32_t dcode) {
        const std::vector<lPOINT> corners{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
        const std::vector<lPOINT> shifts{{gap, 0}, {0, gap}, {-gap, 0}, {0, -gap}};
        for (std::size_t i = 0; i < 4; ++i) {
            // With a gap of 90 the first draw ends at (1000, 0) and the second starts at (1000,
            // 90), leaving the same opening at every corner.
            Draw(corners[i] + shifts[i], corners[(i + 1) % 4], dcode);
        }
    }

    std::uint32_t thin;
    std::uint32_t wide;
    std::vector<double> areas;
};

std::vector<std::size_t> Indices(std::size_t n) {
    std::vector<std::size_t> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = i;
    }
    return v;
}

TEST_F(DrawChainingTest, SquareClosesIntoOnePolygon) {
    Square(0, thin);
    const auto chains = Chain(false, true);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_TRUE(chains[0].closed);
    EXPECT_EQ(chains[0].elements, Indices(4));
    // Four corners of two words each: a closed polygon does not repeat its first point.
    EXPECT_EQ(chains[0].words.size(), 8u);
    EXPECT_DOUBLE_EQ(areas[0], 1e6);
}

TEST_F(DrawChainingTest, DuplicateDrawLeavesWithItsTwin) {
    Square(0, thin);
    Draw({1000, 0}, {1000, 1000}, thin);
    const auto chains = Chain(true, true);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_TRUE(chains[0].closed);
    // Only the number is checked, as either twin may be the one kept. Open chains are requested,
    // so a leftover twin would have shown up as a second chain.
    EXPECT_EQ(chains[0].elements.size(), 4u);
    EXPECT_DOUBLE_EQ(areas[0], 1e6);
}

// Gaps of up to 4 units join whatever the width, even when only exact joins are allowed. Larger
// ones need overlapping half widths and exact joins turned off, so thin draws 5 apart stay
// separate.
TEST_F(DrawChainingTest, CornerGaps) {
    struct Case {
        std::string name;
        std::int32_t gap;
        bool wideDraws;
        bool exactJoinsOnly;
        // Closed chains, open chains.
        std::size_t closed;
        std::size_t open;
    };
    const std::vector<Case> cases{
        {"within half widths, exact joins off", 90, true, false, 1, 0},
        {"within half widths, exact joins on", 90, true, true, 0, 4},
        {"4 units, exact joins on", 4, false, true, 1, 0},
        {"5 units, thin draws", 5, false, false, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing here empties the board between cases. Clearing this list keeps the earlier
        // squares out of the chaining and restarts the indices at 0.
        added.clear();
        areas.clear();
        Square(c.gap, c.wideDraws ? wide : thin);
        const auto chains = Chain(true, c.exactJoinsOnly);
        const auto closed = static_cast<std::size_t>(std::count_if(
            chains.begin(), chains.end(), [](const ChainSeen& s) { return s.closed; }));
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(chains.size() - closed, c.open);
        std::vector<std::size_t> all;
        for (const ChainSeen& s : chains) {
            all.insert(all.end(), s.elements.begin(), s.elements.end());
            if (s.closed) {
                // Areas were cleared for this case and filled along with the chains, so a chain's
                // position is also the index of its area.
                EXPECT_NEAR(areas[static_cast<std::size_t>(&s - chains.data())], 1e6, 3e4);
            }
        }
        std::sort(all.begin(), all.end());
        // Across all chains each draw must turn up exactly once, neither lost nor shared.
        EXPECT_EQ(all, Indices(4));
    }
}

TEST_F(DrawChainingTest, JunctionFollowsTheStraighterBranch) {
    Draw({0, 0}, {100, 0}, thin);
    Draw({100, 0}, {100, 100}, thin);
    Draw({100, 0}, {200, 10}, thin);
    const auto chains = Chain(true, true);
    ASSERT_EQ(chains.size(), 2u);
    EXPECT_FALSE(chains[0].closed);
    // Draw 2 turns by about 6 degrees at (100, 0) and draw 1 by 90, so draw 0 continues into draw
    // 2 and draw 1 is left as a chain of its own.
    EXPECT_EQ(chains[0].elements, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(chains[1].elements, (std::vector<std::size_t>{1}));
}

TEST_F(DrawChainingTest, ClosedLoopWithATailOpensAtTheJunction) {
    Square(0, thin);
    Draw({1000, 0}, {1000, -500}, thin);
    const auto closedOnly = Chain(false, true);
    ASSERT_EQ(closedOnly.size(), 1u);
    EXPECT_TRUE(closedOnly[0].closed);
    EXPECT_EQ(closedOnly[0].elements, Indices(4));

    // The same draws give another result once open chains are allowed: the loop is no longer
    // reported closed but becomes part of one chain with the tail.
    const auto withOpen = Chain(true, true);
    ASSERT_EQ(withOpen.size(), 1u);
    EXPECT_FALSE(withOpen[0].closed);
    EXPECT_EQ(withOpen[0].elements, Indices(5));
    // The junction (1000, 0) appears twice, once where the loop begins and once where it returns
    // before leaving along the tail.
    const std::vector<std::int32_t> loopFromJunction{1000, 0, 1000, 1000, 0,    1000,
                                                     0,    0, 1000, 0,    1000, -500};
    EXPECT_EQ(withOpen[0].words, loopFromJunction);
}

TEST_F(DrawChainingTest, OvershootTurnsAtTheCrossing) {
    Draw({0, 0}, {1000, 0}, thin);
    Draw({1000, 0}, {1000, 1000}, thin);
    Draw({1000, 1000}, {0, 1000}, thin);
    // Runs 30 past the first draw's start, too far for a join of thin ends, but crosses that draw
    // at (0, 0).
    Draw({0, 1000}, {0, -30}, thin);
    const auto chains = Chain(true, false);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_TRUE(chains[0].closed);
    EXPECT_EQ(chains[0].elements, Indices(4));
    // Turning at the overshooting end instead would add a triangle of 1000 by 30 and give
    // 1,015,000.
    EXPECT_DOUBLE_EQ(areas[0], 1e6);
}

TEST_F(DrawChainingTest, LoneCircleIsClosed) {
    Circle({500, 500}, 100, thin);
    const auto chains = Chain(false, true);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_TRUE(chains[0].closed);
    EXPECT_NEAR(areas[0], std::numbers::pi * 1e4, 1.0);
}

TEST_F(DrawChainingTest, VisitorStopsTheRun) {
    Square(0, thin);
    Circle({5000, 500}, 100, thin);
    bool completed = true;
    EXPECT_EQ(Chain(false, true, false, 1, &completed).size(), 1u);
    EXPECT_FALSE(completed);
    // Only two chains exist, so a limit of 3 is never reached and the run completes.
    EXPECT_EQ(Chain(false, true, false, 3, &completed).size(), 2u);
    EXPECT_TRUE(completed);
}

TEST_F(DrawChainingTest, ListOrderDoesNotChangeTheChains) {
    for (std::int32_t i = 0; i < 4; ++i) {
        // Groups start 1500 apart and are about 1000 wide, so the wide draws' reach of 50 cannot
        // link one to the next.
        const lPOINT at{i * 1500, (i % 2) * 700};
        Draw(at, at + lPOINT{1000, 0}, wide);
        Draw(at + lPOINT{1000, 0}, at + lPOINT{1000, 1000}, thin);
        // Starts 20 beside the previous draw's end: more than an exact join allows, but within
        // this draw's half width.
        Draw(at + lPOINT{1020, 1000}, at + lPOINT{0, 1000}, wide);
        Draw(at + lPOINT{0, 1000}, at + lPOINT{500, 500}, thin);
        Draw(at + lPOINT{500, 500}, at, thin);
        Draw(at + lPOINT{500, 500}, at + lPOINT{900, 500}, thin);
        ArcFromTo(at + lPOINT{500, 200}, at + lPOINT{300, 200}, at + lPOINT{700, 200}, thin);
    }
    const auto forward = Chain(true, false);
    // Keeps the comparison below from passing on empty results.
    EXPECT_GE(forward.size(), 4u);
    // Equality covers the order of the chains, the first element of each and the polygon words,
    // not just the membership.
    EXPECT_EQ(forward, Chain(true, false, true));
}

} // namespace

} // namespace kv
