/*
 * Checks which routing paths BuildExportPathList collects from a board and what it stores with
 * each. The function walks the layers asked for and fills an EXPORT_PATH_LIST with one entry per
 * path, holding its record, its region and the block levels above it, together with the set of
 * tools in use. The tests build small boards, with blocks, hidden layers or a view that hides some
 * paths, and compare the list with the records they added. Several reuse one list, so each build
 * must replace what the last one left.
 */
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/element_banks.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "io/nc/export_paths.hpp"
#include "routing_board_fixture.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

using ExportPathsTest = RoutingBoardTest;

std::vector<ROUTING_PATH*> PathsOf(const EXPORT_PATH_LIST& list) {
    std::vector<ROUTING_PATH*> paths;
    for (const EXPORT_PATH& path : list.paths) {
        paths.push_back(path.path);
    }
    return paths;
}

// Gives the block numbers from the outermost level inwards. The number handed to PushBlockLevel is
// found again in the first owner word of the level.
std::vector<std::int32_t> BlockIds(const EXPORT_PATH& path) {
    std::vector<std::int32_t> ids;
    for (const SR_PTR& level : path.stepRepeat.levels) {
        ids.push_back(level.ownerWords[0]);
    }
    return ids;
}

TEST_F(ExportPathsTest, PathsInBlocksCarryTheLevelsAboveThemOnce) {
    Show(3);
    ROUTING_PATH* outside = AddPath(3, 2, {{0, 0}, {100, 0}});
    // The push stays in force until its pop, so the path added after the second push lies in block
    // 8 inside block 7 and must carry both levels.
    PushBlockLevel(SR_PTR{2, 1, 500, 0, {}}, 7);
    ROUTING_PATH* inBlock = AddPath(3, 2, {{0, 10}, {100, 10}});
    PushBlockLevel(SR_PTR{1, 3, 0, 200, {}}, 8);
    ROUTING_PATH* nested = AddPath(3, 4, {{0, 20}, {100, 20}});
    PopBlockLevel();
    PopBlockLevel();

    EXPORT_PATH_LIST list;
    BuildExportPathList(list, SET_OF_SMALL_INTS([](int layer) { return layer == 3; }, 0));
    ASSERT_EQ(list.paths.size(), 3U);
    // Matches entries by record and not by position, so this test does not depend on the order of
    // the list.
    for (const EXPORT_PATH& path : list.paths) {
        EXPECT_EQ(GetRegionLayerNumber(path.region), 3);
        EXPECT_EQ(path.region->kind, kRoutingPath);
        if (path.path == outside) {
            EXPECT_TRUE(BlockIds(path).empty());
        } else if (path.path == inBlock) {
            EXPECT_EQ(BlockIds(path), (std::vector<std::int32_t>{7}));
            EXPECT_EQ(path.stepRepeat.levels[0].xCount, 2);
            EXPECT_EQ(path.stepRepeat.levels[0].xStep, 500);
        } else {
            EXPECT_EQ(path.path, nested);
            EXPECT_EQ(BlockIds(path), (std::vector<std::int32_t>{7, 8}));
            EXPECT_EQ(path.stepRepeat.levels[1].yCount, 3);
        }
    }
    // The walk keeps its current levels on a stack of the board; it has to be empty afterwards,
    // with each level entered also left.
    EXPECT_TRUE(Board().walkStack.levels.empty());
    // Tool 2 is used by two paths but is one member of the set, so the three paths give two tools.
    EXPECT_EQ(list.tools.count(), 2U);
    EXPECT_TRUE(list.tools.test(2));
    EXPECT_TRUE(list.tools.test(4));
}

TEST_F(ExportPathsTest, ScratchSublayersHiddenLayersAndOtherLayersArePassedOver) {
    Show(1);
    Show(2, false);
    ROUTING_PATH* first = AddPath(1, 1, {{0, 0}, {10, 0}});
    ROUTING_PATH* second = AddPath(1, 1, {{0, 5}, {10, 5}});
    // Tool 3 here and tool 5 on layer 4 are used only by paths that must be passed over, so either
    // of them in the tool set would show that a skipped path was still counted.
    AddPath(1, 3, {{0, 9}, {10, 9}}, 0, 2);
    AddPath(2, 1, {{0, 0}, {10, 0}});
    Show(4);
    AddPath(4, 5, {{0, 0}, {10, 0}});

    EXPORT_PATH_LIST list;
    // A leftover from an imagined earlier build: the count of 1 below holds only if the build
    // clears the set before it fills it.
    list.tools.set(9);
    BuildExportPathList(list, SET_OF_SMALL_INTS([](int layer) { return layer <= 2; }, 0));
    // Records go to the head of their REGION and paths to the head of the list.
    EXPECT_EQ(PathsOf(list), (std::vector<ROUTING_PATH*>{first, second}));
    EXPECT_EQ(list.tools.count(), 1U);
    EXPECT_TRUE(list.tools.test(1));

    // Layer 2 is asked for but hidden, so nothing qualifies and both the paths and the tools of
    // the previous build must be gone.
    BuildExportPathList(list, SET_OF_SMALL_INTS([](int layer) { return layer == 2; }, 0));
    EXPECT_TRUE(list.paths.empty());
    EXPECT_TRUE(list.tools.none());
}

// The view's display flags: kinds in the low bits, banks by their work bank.
class DisplayFlagsView : public BoardViewServices {
public:
    // Registers itself as the one board view for as long as it lives. The destructor sets the view
    // to null and does not restore an earlier one, so two of these must not overlap; copying is
    // ruled out because a copy's end would remove the view too.
    explicit DisplayFlagsView(std::uint8_t flags) : flags_(flags) { SetBoardViewServices(this); }
    ~DisplayFlagsView() override { SetBoardViewServices(nullptr); }
    DisplayFlagsView(const DisplayFlagsView&) = delete;
    DisplayFlagsView& operator=(const DisplayFlagsView&) = delete;
    std::uint8_t DisplayFlags() override { return flags_; }

private:
    std::uint8_t flags_;
};

TEST_F(ExportPathsTest, PathsTheViewHidesAreNotListed) {
    Show(1);
    ROUTING_PATH* unselected = AddPath(1, 1, {{0, 0}, {10, 0}});
    // AddPath gives no choice of bank, so the selected path is built by hand: first a region in
    // the selected bank, then a record added to it.
    REGION* region = OpenRegion({kSelectedBank, 1, 1}, kRoutingPath, 1);
    ROUTING_PATH_RECORD* record = NewPathRecord({{0, 5}, {10, 5}}, 1);
    AddRecordToRegion(region, record);
    const SET_OF_SMALL_INTS layer1([](int layer) { return layer == 1; }, 0);

    EXPORT_PATH_LIST list;
    BuildExportPathList(list, layer1);
    EXPECT_EQ(PathsOf(list), (std::vector<ROUTING_PATH*>{&record->path, unselected}));
    {
        // Clears the single bit that belongs to the selected bank's work bank and leaves the
        // others set. The inner scope ends this view before the next one registers.
        const DisplayFlagsView selectedHidden(
            static_cast<std::uint8_t>(0xFF & ~(1U << WorkBankOf(kSelectedBank))));
        BuildExportPathList(list, layer1);
        EXPECT_EQ(PathsOf(list), (std::vector<ROUTING_PATH*>{unselected}));
    }
    {
        // Clears bits 0, 1 and 4, leaving 0xEC, and with that neither bank's path is listed.
        const DisplayFlagsView pathsHidden(static_cast<std::uint8_t>(0xFF & ~0x13U));
        BuildExportPathList(list, layer1);
        EXPECT_TRUE(list.paths.empty());
    }
}

} // namespace

} // namespace kv
