// The pads of a real paste layer painted again with strokes of a small round
// aperture, then converted back: every pad found, each new flash on a pad's
// centre with an aperture of that pad's size.
#include "../board/command_board.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "edit/flash/draw_to_flash.hpp"
#include "foundation/numbers/units.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace kv {

namespace {

struct PAD {
    lPOINT at;
    SHAPE_EXTENT size;
};

// The flashes of the layer's unselected bank.
std::vector<PAD> PadsOf(int layer) {
    std::vector<PAD> pads;
    const LAYER_ENTRY& entry =
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            if (region->kind != kFlash) {
                continue;
            }
            const SHAPE_EXTENT size =
                GetShapeExtent(Board().dcodes->Record(region->dcode).shape, true);
            for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                pads.push_back({static_cast<const FLASH_RECORD*>(r)->point, size});
            }
        }
    }
    return pads;
}

// Rows of round strokes inside the pad, close enough to leave no gap, and a
// stroke down each side over the rows' round ends: the outline is the pad
// with corners rounded by the pen.
void PaintPad(const PAD& pad, std::int32_t width) {
    const std::int32_t left = pad.at.x - pad.size.width / 2 + width / 2;
    const std::int32_t right = pad.at.x + pad.size.width / 2 - width / 2;
    const std::int32_t bottom = pad.at.y - pad.size.height / 2 + width / 2;
    const std::int32_t top = pad.at.y + pad.size.height / 2 - width / 2;
    const std::int32_t pitch = width * 4 / 5;
    for (std::int32_t y = bottom;; y = std::min(y + pitch, top)) {
        AddStraightElement({{left, y}, {right, y}});
        if (y == top) {
            break;
        }
    }
    AddStraightElement({{left, bottom}, {left, top}});
    AddStraightElement({{right, bottom}, {right, top}});
}

class SampleDrawToFlashTest : public CommandBoardTest {
protected:
    void SetUp() override { KV_SKIP_WITHOUT_SAMPLES(); }
};

TEST_F(SampleDrawToFlashTest, ChibisPastePadsPaintedWithStrokesAreFlashedAgain) {
    const int source = ImportSampleGerber("kicad-older/chibi_2024-F.Paste.gbr");
    ASSERT_NE(source, 0);
    const std::vector<PAD> pads = PadsOf(source);
    ASSERT_EQ(pads.size(), 209U);

    const int painted = source + 1;
    const std::int32_t width = MilsToDbUnits(3);
    dcodes().SetDCodeShape(900, MakeShape(kShapeRound, width, 0));
    OpenRegion({kSelectedBank, painted, 1}, kStraight, dcodes().GetDCodeIndex(900));
    for (const PAD& pad : pads) {
        PaintPad(pad, width);
    }
    RecountBankTopLayers(BankBit(kSelectedBank));

    // The pen rounds the corners: 0.41 of its radius off the pad's.
    const std::int32_t tolerance = MilsToDbUnits(1);
    const DRAWN_PAD_OPTIONS options{.dcodeStart = 500,
                                    .size1 = 0,
                                    .size2 = MilsToDbUnits(1000),
                                    .tolerance = tolerance,
                                    .resolution = 0,
                                    .options = 0};
    EXPECT_EQ(ConvertDrawnPadsInSelection(options), 209);
    EXPECT_EQ(platform.StatusText().rfind("209 drawn pads converted. ", 0), 0U)
        << "status: " << platform.StatusText();

    const LAYER_ENTRY& entry =
        Board().banks[kSelectedBank].entries[static_cast<std::size_t>(painted)];
    int flashes = 0;
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            ASSERT_EQ(region->kind, kFlash) << "every stroke went";
            const SHAPE_EXTENT size = GetShapeExtent(dcodes().Record(region->dcode).shape, true);
            for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                ++flashes;
                const lPOINT at = static_cast<const FLASH_RECORD*>(r)->point;
                const auto near = [&](const PAD& pad) {
                    return std::abs(pad.at.x - at.x) <= tolerance &&
                           std::abs(pad.at.y - at.y) <= tolerance &&
                           std::abs(pad.size.width - size.width) <= 2 * tolerance &&
                           std::abs(pad.size.height - size.height) <= 2 * tolerance;
                };
                EXPECT_TRUE(std::any_of(pads.begin(), pads.end(), near))
                    << at.x << "," << at.y << " " << size.width << "x" << size.height;
            }
        }
    }
    EXPECT_EQ(flashes, 209);
}

} // namespace

} // namespace kv
