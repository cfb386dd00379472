// A real board stepped and taken back: one-up, ungrouping and undo give the
// elements and counters the board had.
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board_dump.hpp"
#include "board_fixture.hpp"
#include "generate/step/step_repeat_run.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// chibi's F.Cu and F.SilkS, switched on and selected.
class StepRepeatSampleTest : public BoardTest {
protected:
    bool Load() {
        InstallStepRepeatUndo();
        for (const char* file :
             {"kicad-older/chibi_2024-F.Cu.gbr", "kicad-older/chibi_2024-F.SilkS.gbr"}) {
            const int layer = ImportSampleGerber(file);
            if (layer == 0) {
                return false;
            }
            SetLayerFlagBits(layer, true, kLayerVisible);
        }
        SetAllSelected(true);
        // The factory settings the imports apply keep no undo history.
        SetUndoMemoryLimit(kMaxUndoMemory);
        ClearUndo();
        return true;
    }
};

} // namespace

TEST_F(StepRepeatSampleTest, OneUpUngroupAndUndoGiveTheBoardBack) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(Load());
    const std::vector<std::string> board = DumpBoard();
    const std::vector<std::uint32_t> counters = CounterWords();
    ASSERT_GT(board.size(), 1000u);

    const std::int32_t id = CreateStepAndRepeat({3, 2, 200000, 200000, 0}, StepMode::Edges, false);
    ASSERT_GT(id, 0);
    ExpectCountersMatchRecount();
    EXPECT_NE(CounterWords(), counters);
    RemoveStepAndRepeat(0);
    EXPECT_EQ(DumpBoard(), board);
    EXPECT_EQ(CounterWords(), counters);

    // The one-up undone gives the blocks back; the creation undone, the board.
    ASSERT_TRUE(UndoLastStep());
    EXPECT_NE(DumpBoard(), board);
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), board);
    EXPECT_EQ(CounterWords(), counters);

    // Copies at once, then undone.
    SetAllSelected(true);
    ASSERT_GT(CreateStepAndRepeat({2, 1, 5000000, 0, 0}, StepMode::Corresponding, true), 0);
    EXPECT_EQ(DumpBoard().size(), 2 * board.size());
    ExpectCountersMatchRecount();
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), board);
    EXPECT_EQ(CounterWords(), counters);
}

} // namespace kv
