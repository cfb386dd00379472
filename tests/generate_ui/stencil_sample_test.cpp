// Stencil runs over the shared sample boards.
#include "../board/command_board.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/ui/stencil_model_commands.hpp"
#include "generate/ui/stencil_run.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv {
namespace {

using StencilSampleTest = CommandBoardTest;

// A flash together with the region that holds it: the region is what gets selected, while the
// point is a copy that stays usable after the run has replaced the pad.
struct PAD_SEEN {
    REGION* region;
    lPOINT at;
};

// The flashes of the layer's D-code, unselected.
std::vector<PAD_SEEN> PadsOf(int layer, std::int32_t dcodeNumber) {
    std::vector<PAD_SEEN> pads;
    LAYER_ENTRY& entry = BankLayerEntry(kUnselectedBank, layer);
    for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (REGION* region = s->chain; region != nullptr; region = region->next) {
            // A region stores an index into the D-code table, not the D-code's number, so the
            // number is looked up through the record.
            if (region->kind != kFlash || BoardDCodes().Record(region->dcode).number !=
                                              static_cast<std::uint32_t>(dcodeNumber)) {
                continue;
            }
            for (ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                // The cast holds because regions of other kinds were skipped above.
                pads.push_back({region, static_cast<const FLASH_RECORD*>(r)->point});
            }
        }
    }
    return pads;
}

std::uint32_t FlashCount(int layer) {
    std::uint32_t count = 0;
    // Both banks are counted, so moving a pad into the selection does not change the total; a
    // change means that a flash was added or removed.
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        for (SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
            for (REGION* region = s->chain; region != nullptr; region = region->next) {
                // Regions of other kinds start with a null record and so add nothing.
                for (ELEMENT_RECORD* r = region->kind == kFlash ? region->records : nullptr;
                     r != nullptr; r = r->next) {
                    ++count;
                }
            }
        }
    }
    return count;
}

} // namespace

// kicad-older's top paste has one 3.6576 x 2.032 mm pad (D12): windows of
// 2 x 2 replace exactly it, each opening inside it, their area the pad's
// less the two gap strips.
TEST_F(StencilSampleTest, WindowsReplaceTheOneLargePastePad) {
    KV_SKIP_WITHOUT_SAMPLES();
    const int layer = ImportSampleGerber("kicad-older/chibi_2024-F.Paste.gbr");
    ASSERT_GT(layer, 0);
    const std::vector<PAD_SEEN> pads = PadsOf(layer, 12);
    ASSERT_EQ(pads.size(), 1U);
    const DC_SHAPE& shape = BoardDCodes().Record(pads[0].region->dcode).shape;
    // The sizes are copied out before the run, as the checks after it still need them.
    const std::int32_t w = shape.x;
    const std::int32_t h = shape.y;
    EXPECT_EQ(w, RoundToInt(3.6576 * UnitsToDatabaseFactor(kUnitsMm)));
    EXPECT_EQ(h, RoundToInt(2.032 * UnitsToDatabaseFactor(kUnitsMm)));
    const std::uint32_t flashes = FlashCount(layer);
    // The run works on selected pads, so the pad is moved into the selected bank first. The flash
    // total was taken before this, which is sound because it spans both banks.
    SelectUnselectedRegions({pads[0].region});

    STENCIL_MODEL model(kStencilWindows);
    model.options.numX = 2;
    model.options.numY = 2;
    const std::int32_t gap = RoundToInt(0.2 * UnitsToDatabaseFactor(kUnitsMm));
    model.options.gap = gap;
    model.options.reduceExpand = {"0", "0", "0", "0"};
    ASSERT_EQ(RunStencilModel(model, BoardStencilTables()), 4);
    EXPECT_EQ(FlashCount(layer), flashes - 1);

    // Built from the saved centre and size. Halving in integers can lose half a unit, which the 1
    // unit tolerance below absorbs.
    const lRECT pad{pads[0].at.x - w / 2, pads[0].at.y - h / 2, pads[0].at.x + w / 2,
                    pads[0].at.y + h / 2};
    double area = 0;
    int openings = 0;
    // The new openings are looked for in the unselected bank, although the pad was selected when
    // the run began.
    for (SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr; s = s->next) {
        for (REGION* region = s->chain; region != nullptr; region = region->next) {
            for (ELEMENT_RECORD* r = region->kind == kRegionKind ? region->records : nullptr;
                 r != nullptr; r = r->next) {
                const lPOLYGROUP& group = static_cast<const REGION_RECORD*>(r)->group;
                const lRECT box = group.polys->box;
                EXPECT_TRUE(box.minx >= pad.minx - 1 && box.maxx <= pad.maxx + 1 &&
                            box.miny >= pad.miny - 1 && box.maxy <= pad.maxy + 1);
                area += PolyGroupArea(&group);
                ++openings;
            }
        }
    }
    EXPECT_EQ(openings, 4);
    // The vertical strip takes gap x h and the horizontal one gap x w. Their crossing is
    // subtracted twice, so gap x gap is added back, leaving (w - gap) x (h - gap), about 3.4576 x
    // 1.832 = 6.334 square mm. The casts make the products double, since they could overflow
    // 32-bit integers.
    const double expected = static_cast<double>(w) * h - static_cast<double>(gap) * (w + h) +
                            static_cast<double>(gap) * gap;
    EXPECT_NEAR(area, expected, expected * 1e-6);
}

} // namespace kv
