// Breaking the crossing traces of a real copper layer: the pieces meet only
// at their ends, the copper stays where it was, and one undo gives back
// every element as it was (compared as sorted element lines: the undo may
// file them in another order, which a written file would show).
#include "../board/board_dump.hpp"
#include "../board/command_board.hpp"
#include "board/edit/work_banks.hpp"
#include "convert/draw_splitting.hpp"
#include "edit/traces/trace_repair.hpp"
#include "element_raster.hpp"
#include "foundation/numbers/units.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <cstdlib>
#include <string>
#include <vector>

namespace kv {

namespace {

const LAYER_ENTRY& Entry(std::uint32_t bank, int layer) {
    return Board().banks[bank].entries[static_cast<std::size_t>(layer)];
}

// The draws of both banks of the layer.
void CollectDrawsOf(int layer, CListE<DBP>& draws) {
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        for (SUBLAYER* s = Entry(bank, layer).first; s != nullptr; s = s->next) {
            for (REGION* region = s->chain; region != nullptr; region = region->next) {
                for (ELEMENT_RECORD* r = region->kind == kStraight || region->kind == kArc
                                             ? region->records
                                             : nullptr;
                     r != nullptr; r = r->next) {
                    draws.AddTail({region, r});
                }
            }
        }
    }
}

class SampleTraceBreakTest : public CommandBoardTest {
protected:
    void SetUp() override { KV_SKIP_WITHOUT_SAMPLES(); }
};

TEST_F(SampleTraceBreakTest, ChibisCrossingTracesBreakWithoutMovingCopperAndUndoInOneStep) {
    const int layer = ImportSampleGerber("kicad-older/chibi_2024-F.Cu.gbr");
    ASSERT_NE(layer, 0);
    ComputeActiveLayerRange();
    lRECT box = kEmptyRect;
    for (const SUBLAYER* s = Entry(kUnselectedBank, layer).first; s != nullptr; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            box.Include(region->box);
        }
    }
    const double pixel = 2 * UnitsPerMil();
    const auto raster = [&] {
        RASTER_ORACLE copper(box.minx - pixel, box.miny - pixel, box.maxx + pixel, box.maxy + pixel,
                             pixel);
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            RasteriseLayerEntry(copper, Entry(bank, layer));
        }
        return copper;
    };
    const RASTER_ORACLE before = raster();
    const std::vector<std::string> elements = DumpBoard();
    CListE<DBP> crossed;
    CollectDrawsOf(layer, crossed);
    KeepCrossedElements(crossed);
    ASSERT_GT(crossed.count, 0);

    SetAllSelected(true);
    ASSERT_TRUE(BreakSelectedTraces());
    CListE<DBP> still;
    CollectDrawsOf(layer, still);
    KeepCrossedElements(still);
    EXPECT_EQ(still.count, 0);
    // A piece ends on the crossing rounded to the grid: at most a pixel's
    // change along the edges it meets.
    const RASTER_ORACLE after = raster();
    const std::int64_t tolerance = static_cast<std::int64_t>(crossed.count) * 2;
    EXPECT_LE(std::llabs(after.PaintedCount() - before.PaintedCount()), tolerance);
    EXPECT_LE(before.PaintedCount() - after.CommonCount(before), tolerance);

    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), elements);
}

} // namespace

} // namespace kv
