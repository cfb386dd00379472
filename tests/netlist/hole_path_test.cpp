#include "../board/board_fixture.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "netlist/extract/netlist_layer_types.hpp"
#include "netlist/holepath/hole_path.hpp"
#include "netlist/holepath/hole_path_command.hpp"
#include "netlist/polygons/polygons_file.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

class HolePathTest : public BoardTest {
protected:
    // A rectangular area of the board layer.
    static void Area(BOARD_LAYER_GROUPS& groups, int boardLayer, lRECT box) {
        lPOLYGROUP* group = NewPolygonGroup(
            {box.minx, box.miny, box.maxx, box.miny, box.maxx, box.maxy, box.minx, box.maxy});
        BOARD_LAYER_GROUP_ENTRY& entry = groups[static_cast<std::size_t>(boardLayer)];
        group->next = entry.groups.release();
        entry.groups.reset(group);
        ++entry.count;
    }
};

// Two holes on one area give one step; a chain through a third hole on the
// other board layer gives two, listed from the target back; holes without
// a chain give none.
TEST_F(HolePathTest, PathsRunThroughAreasAndHoles) {
    BOARD_LAYER_GROUPS groups;
    Area(groups, 1, {0, 0, 1000, 1000});
    Area(groups, 2, {900, 0, 3000, 1000});
    Area(groups, 1, {5000, 0, 6000, 1000});
    const std::vector<lPOINT> holes = {
        {100, 100}, {500, 500}, {950, 500}, {2500, 500}, {5500, 500}};
    const struct {
        const char* what;
        lPOINT start;
        lPOINT target;
        std::vector<HOLE_PATH_STEP> steps;
    } cases[] = {
        {"one area", {100, 100}, {500, 500}, {{1, {500, 500}, {100, 100}}}},
        {"through the hole at 950",
         {100, 100},
         {2500, 500},
         {{2, {2500, 500}, {950, 500}}, {1, {950, 500}, {100, 100}}}},
        {"no chain", {100, 100}, {5500, 500}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<HOLE_PATH_STEP> steps = SearchHolePath(groups, holes, c.start, c.target);
        ASSERT_EQ(steps.size(), c.steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].boardLayer, c.steps[i].boardLayer) << i;
            EXPECT_EQ(steps[i].to, c.steps[i].to) << i;
            EXPECT_EQ(steps[i].from, c.steps[i].from) << i;
        }
    }
    EXPECT_EQ(HolePathText({}, {0, 0}, {1, 1}).rfind("No connection from (", 0), 0U);
    EXPECT_EQ(HolePathText({{3, {0, 0}, {1, 1}}}, {}, {}).rfind("Board layer #3: from (", 0), 0U);
}

// Equal distances: above wins over below, and on the horizontal right over
// left, whatever the order; the earlier stays otherwise.
TEST_F(HolePathTest, NearestPointBreaksTiesUpThenRight) {
    const struct {
        std::vector<lPOINT> points;
        lPOINT nearest;
    } cases[] = {
        {{{0, -10}, {0, 10}}, {0, 10}}, {{{0, 10}, {0, -10}}, {0, 10}},
        {{{-10, 0}, {10, 0}}, {10, 0}}, {{{10, 0}, {-10, 0}}, {10, 0}},
        {{{6, 8}, {-6, 8}}, {6, 8}},    {{{3, 4}, {0, 20}}, {3, 4}},
    };
    for (const auto& c : cases) {
        lPOINT nearest{};
        ASSERT_TRUE(NearestPoint({0, 0}, c.points, nearest));
        EXPECT_EQ(nearest, c.nearest);
    }
    lPOINT untouched{7, 7};
    EXPECT_FALSE(NearestPoint({0, 0}, {}, untouched));
    EXPECT_EQ(untouched, (lPOINT{7, 7}));
}

// A chain as long as a large board's areas ends without running out of
// stack: the walk keeps its levels on the heap. The chain snakes through
// rows of holes, each area joining two neighbours, as a board's copper
// spreads over its area.
TEST_F(HolePathTest, LongChainsNeedNoCallStack) {
    constexpr int kAreas = 20000;
    constexpr int kRow = 150;
    const auto hole = [](int i) {
        const int row = i / kRow;
        const int column = row % 2 == 0 ? i % kRow : kRow - 1 - i % kRow;
        return lPOINT{column * 100 + 50, row * 100 + 50};
    };
    BOARD_LAYER_GROUPS groups;
    std::vector<lPOINT> holes;
    for (int i = 0; i <= kAreas; ++i) {
        holes.push_back(hole(i));
    }
    for (int i = 0; i < kAreas; ++i) {
        const lPOINT a = holes[static_cast<std::size_t>(i)];
        const lPOINT b = holes[static_cast<std::size_t>(i) + 1];
        Area(groups, 1 + i % 2,
             {std::min(a.x, b.x) - 10, std::min(a.y, b.y) - 10, std::max(a.x, b.x) + 10,
              std::max(a.y, b.y) + 10});
    }
    const std::vector<HOLE_PATH_STEP> steps =
        SearchHolePath(groups, holes, holes.front(), holes.back());
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(kAreas));
    EXPECT_EQ(steps.front().to, holes.back());
    EXPECT_EQ(steps.back().from, holes.front());
}

// The command on a board: holes A and B on a CPU trace, B and C on a CPL
// trace, D alone, and a pad on the CPU layer; its selection is set per case.
class HolePathCommandTest : public BoardTest {
protected:
    static constexpr std::int32_t kTrace = 10;
    static constexpr std::int32_t kPad = 11;
    static constexpr std::int32_t kHole = 12;
    static constexpr lPOINT kA{0, 0};
    static constexpr lPOINT kB{10000, 0};
    static constexpr lPOINT kC{10000, 10000};
    static constexpr lPOINT kD{30000, 0};
    static constexpr lPOINT kPadAt{50000, 0};

    HolePathCommandTest() {
        EXPECT_TRUE(BoardDCodes().SetDCodeShape(kTrace, MakeShape(kShapeRound, 500, 0)));
        EXPECT_TRUE(BoardDCodes().SetDCodeShape(kPad, MakeShape(kShapeRound, 1000, 0)));
        const NC_TOOL_DEF plated{1, 400, kToolPlated, {}};
        EXPECT_TRUE(DefineNCTool(tools(), BoardDCodes(), plated));
        DC_SHAPE hole;
        MakeNShapeFromTool(plated, hole);
        EXPECT_TRUE(BoardDCodes().SetDCodeShape(kHole, hole));
        Layer(1, kUpperCopperType, 1);
        Layer(2, kLowerCopperType, 2);
        Layer(3, 2, 0);
        Draw(1, kA, kB);
        Draw(2, kB, kC);
        Flash(kUnselectedBank, 1, kPad, kPadAt);
    }
    ~HolePathCommandTest() override { DeleteSavedPolygons(scope.job()); }

    static void Layer(int layer, std::uint8_t type, std::uint8_t boardLayer) {
        LYDESC& desc = WritableLayerDesc(layer);
        desc.cfg.type = type;
        desc.cfg.bnum = boardLayer;
        desc.cfg.state |= kLayerVisible;
    }
    static void Draw(int layer, lPOINT a, lPOINT b) {
        OpenRegion({kUnselectedBank, layer, 1}, kStraight, BoardDCodes().GetDCodeIndex(kTrace));
        AddStraightElement({a, b});
    }
    static void Flash(std::uint32_t bank, int layer, std::int32_t dcode, lPOINT at) {
        OpenRegion({bank, layer, 1}, kFlash, BoardDCodes().GetDCodeIndex(dcode));
        AddFlashElement(at);
    }
    // The holes, those of `selected` in the selection bank (one group each,
    // the first collected last added), the pad selected too with `pad`.
    static void Holes(const std::vector<lPOINT>& selected, bool pad = false) {
        for (const lPOINT at : {kA, kB, kC, kD}) {
            if (std::find(selected.begin(), selected.end(), at) == selected.end()) {
                Flash(kUnselectedBank, 3, kHole, at);
            }
        }
        for (auto at = selected.rbegin(); at != selected.rend(); ++at) {
            Flash(kSelectedBank, 3, kHole, *at);
        }
        if (pad) {
            Flash(kSelectedBank, 1, kPad, kPadAt);
        }
        RecountBankTopLayers(kAllBanks);
    }
};

// A and C are joined through B on both board layers; D joins nothing.
TEST_F(HolePathCommandTest, TheTextListsTheAreasFromTheTarget) {
    Holes({kA, kC});
    const std::optional<std::string> path = FindPathConnectingHoles(scope.job());
    ASSERT_TRUE(path.has_value()) << (platform.BoxTexts().empty() ? "" : platform.BoxTexts()[0]);
    EXPECT_EQ(*path, HolePathText({{2, kC, kB}, {1, kB, kA}}, kA, kC));
    EXPECT_FALSE(NetlistCopper(scope.job()).savedPolygonsFile.empty())
        << "the copper is saved for the next search";
}

TEST_F(HolePathCommandTest, UnjoinedHolesHaveNoConnection) {
    Holes({kA, kD});
    EXPECT_EQ(FindPathConnectingHoles(scope.job()), HolePathText({}, kA, kD));
}

// Anything but two selected holes is refused with the drill layer named;
// a shown via layer is refused first.
TEST_F(HolePathCommandTest, SelectionsOtherThanTwoHolesAreRefused) {
    const std::string selection =
        "You need to select two through holes in drill layer 3.\nThe selection must only "
        "contain these two holes.\nThe connecting path will be computed between these two "
        "points.";
    const struct {
        const char* what;
        std::vector<lPOINT> holes;
        bool pad;
    } cases[] = {
        {"one hole", {kA}, false},
        {"three holes", {kA, kB, kC}, false},
        {"a hole and a pad", {kA}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearBankNoUndo(kUnselectedBank);
        ClearBankNoUndo(kSelectedBank);
        Draw(1, kA, kB);
        Draw(2, kB, kC);
        Holes(c.holes, c.pad);
        EXPECT_EQ(FindPathConnectingHoles(scope.job()), std::nullopt);
        ASSERT_FALSE(platform.BoxTexts().empty());
        EXPECT_EQ(platform.BoxTexts().back(), selection);
    }
    ClearBankNoUndo(kUnselectedBank);
    ClearBankNoUndo(kSelectedBank);
    Draw(1, kA, kB);
    Holes({kA, kC});
    Layer(4, 3, 3);
    Flash(kUnselectedBank, 4, kHole, kD);
    RecountBankTopLayers(kAllBanks);
    EXPECT_EQ(FindPathConnectingHoles(scope.job()), std::nullopt);
    EXPECT_EQ(platform.BoxTexts().back(),
              "Your stackup contains a VIA layer (4). The current implementation does not yet "
              "handle VIA layers.");
}

} // namespace
} // namespace kv
