#include "../board/command_board.hpp"
#include "edit/traces/trace_chains.hpp"
#include "units_fixture.hpp"

#include <numbers>
#include <string>
#include <vector>

namespace kv {

namespace {

constexpr std::int32_t kChainMm = 1000000;

class TraceChainsTest : public CommandBoardTest {
protected:
    TraceChainsTest() : units(kUnitsMm, 1000) {}

    DBP Trace(lPOINT a, lPOINT b) const {
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, d10);
        AddStraightElement({a, b});
        return Board().currentDbp;
    }
    // Clockwise from a to b about the centre.
    DBP ArcDraw(lPOINT centre, lPOINT a, lPOINT b) const {
        lARC arc =
            lARC::SetCircle(centre, static_cast<std::int32_t>(a.DistanceTo(centre.x, centre.y)));
        arc.start = a - centre;
        arc.end = b - centre;
        arc.ComputeQuadrantMask();
        OpenRegion({kUnselectedBank, 1, 1}, kArc, d10);
        AddArcElement(arc);
        return Board().currentDbp;
    }
    static std::uint32_t SelectedCount() {
        std::uint32_t count = 0;
        const LAYER_ENTRY& entry = Board().banks[kSelectedBank].entries[1];
        for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                    ++count;
                }
            }
        }
        return count;
    }

    DisplayUnitsScope units;
};

// Four straight millimetres and a quarter circle of radius 1 mm, picked at
// the free end of the first.
TEST_F(TraceChainsTest, AChainIsSelectedWithItsTrueLength) {
    const DBP first = Trace({0, 0}, {kChainMm, 0});
    Trace({kChainMm, 0}, {2 * kChainMm, 0});
    // Clockwise from the top of a circle about (2 mm, -1 mm) to its right.
    ArcDraw({2 * kChainMm, -kChainMm}, {2 * kChainMm, 0}, {3 * kChainMm, -kChainMm});
    Trace({3 * kChainMm, -kChainMm}, {3 * kChainMm, -2 * kChainMm});
    Trace({3 * kChainMm, -2 * kChainMm}, {3 * kChainMm, -3 * kChainMm});
    Trace({5 * kChainMm, 5 * kChainMm}, {6 * kChainMm, 5 * kChainMm});
    CHAIN_REQUEST request;
    EXPECT_EQ(FollowChain(request, first, {-10, 5}), 5);
    EXPECT_EQ(SelectedCount(), 5u);
    EXPECT_EQ(request.first, (lPOINT{0, 0}));
    EXPECT_EQ(request.last, (lPOINT{3 * kChainMm, -3 * kChainMm}));
    const double length = 4 + std::numbers::pi / 2;
    EXPECT_EQ(platform.StatusText(), FormatString("Chain length = %s mm (5 traces)",
                                                  FormatLengthDouble(length * kChainMm).c_str()));
}

TEST_F(TraceChainsTest, AJunctionEndsTheChainUnlessAllBranchesAreFollowed) {
    for (const bool allBranches : {false, true}) {
        SCOPED_TRACE(allBranches);
        ClearAllBanks();
        const DBP stem = Trace({0, 0}, {100, 0});
        Trace({100, 0}, {200, 0});
        Trace({100, 0}, {100, 100});
        Trace({200, 0}, {300, 0});
        CHAIN_REQUEST request;
        request.allBranches = allBranches;
        EXPECT_EQ(FollowChain(request, stem, {0, 0}), allBranches ? 4 : 1);
    }
}

TEST_F(TraceChainsTest, IdenticalTracesCountOnceAndALoneTraceIsItsOwnChain) {
    const DBP lone = Trace({0, 0}, {100, 0});
    Trace({0, 0}, {100, 0});
    CHAIN_REQUEST request;
    EXPECT_EQ(FollowChain(request, lone, {100, 0}), 1);
    EXPECT_EQ(platform.StatusText().find("(one trace)") != std::string::npos, true)
        << platform.StatusText();
}

TEST_F(TraceChainsTest, AFullCircleStartsNoChain) {
    OpenRegion({kUnselectedBank, 1, 1}, kArc, d10);
    AddArcElement(lARC::SetCircle({0, 0}, 100));
    const DBP circle = Board().currentDbp;
    Trace({500, 500}, {600, 600});
    CHAIN_REQUEST request;
    EXPECT_EQ(FollowChain(request, circle, {0, 100}), -1);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_EQ(platform.BoxTexts().back(), "Error 114:\nThere is no chain starting at cursor");
    EXPECT_EQ(SelectedCount(), 0u);
}

} // namespace

} // namespace kv
