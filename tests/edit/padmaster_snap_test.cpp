#include "../board/command_board.hpp"
#include "edit/align/pad_matching.hpp"
#include "edit/layer_moves.hpp"
#include "edit/snap/padmaster_snap.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <algorithm>

namespace kv {

namespace {

// The board's lines in order: a snap re-files the elements it moves.
std::vector<std::string> SortedDump() {
    std::vector<std::string> lines = DumpBoard();
    std::sort(lines.begin(), lines.end());
    return lines;
}

class PadmasterSnapTest : public CommandBoardTest {
protected:
    void Finish() {
        RecountBankTopLayers(BankBit(kUnselectedBank) | BankBit(kSelectedBank));
        for (int layer : {1, 2}) {
            SetLayerFlags(layer, kLayerVisible, 0);
        }
    }
    // Layer 2 the padmaster, pads at (0, 0) and (1000, 0); layer 1 two flashes
    // near them, one far off, and a draw between them of another D-code.
    void Place() {
        ClearAllBanks();
        ClearUndo();
        Pad({kUnselectedBank, 2, 1}, {0, 0}, d10);
        Pad({kUnselectedBank, 2, 1}, {1000, 0}, d10);
        Pad({kUnselectedBank, 1, 1}, {30, 10}, d10);
        Pad({kUnselectedBank, 1, 1}, {1040, -20}, d10);
        Pad({kUnselectedBank, 1, 1}, {5000, 5000}, d10);
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, d20);
        AddStraightElement({{20, 0}, {990, 5}});
        Finish();
    }
    static std::vector<lPOINT> SortedFlashes(int layer) {
        std::vector<lPOINT> points = ShownFlashPoints(layer);
        std::sort(points.begin(), points.end(),
                  [](lPOINT a, lPOINT b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        return points;
    }
    static END_PTS FirstDraw() {
        for (const REGION* r = BankLayerEntry(kUnselectedBank, 1).first->chain; r != nullptr;
             r = r->next) {
            if (r->kind == kStraight) {
                return static_cast<const STRAIGHT_RECORD*>(r->records)->segment;
            }
        }
        return {};
    }

    std::uint32_t d20 = RoundDCode(20, 50);
};

// The flashes of the snapped layers move onto the nearest padmaster flash
// within the tolerance (0: any distance); the draw's ends only with traces;
// the current D-code option keeps to its D-code; the padmaster never moves
// even when listed; Undo takes the whole snap back.
TEST_F(PadmasterSnapTest, FlashesAndOnRequestTraceEndsMoveOntoThePadmaster) {
    struct Case {
        const char* name;
        std::uint8_t options;
        std::int32_t tolerance;
        std::optional<std::uint32_t> currentDCode;
        std::vector<lPOINT> flashes;
        END_PTS draw;
        const char* status;
    };
    const std::vector<lPOINT> near{{0, 0}, {1000, 0}, {5000, 5000}};
    const END_PTS unmoved{{20, 0}, {990, 5}};
    const Case cases[] = {
        {"within 50", 0, 50, {}, near, unmoved, "2 elements snapped"},
        {"no limit", 0, 0, {}, {{0, 0}, {1000, 0}, {1000, 0}}, unmoved, "3 elements snapped"},
        {"below the distances",
         0,
         5,
         {},
         {{30, 10}, {1040, -20}, {5000, 5000}},
         unmoved,
         "No elements snapped"},
        {"traces too", kSnapTraces, 50, {}, near, {{0, 0}, {1000, 0}}, "3 elements snapped"},
        {"the draw's D-code only",
         kSnapTraces | kSnapCurrentDCode,
         50,
         d20,
         {{30, 10}, {1040, -20}, {5000, 5000}},
         {{0, 0}, {1000, 0}},
         "One element snapped"},
    };
    for (const Case& c : cases) {
        Place();
        const std::vector<std::string> before = SortedDump();
        PADMASTER_SNAP request;
        request.padmaster = 2;
        request.layers = SET_OF_SMALL_INTS([](int layer) { return layer <= 2; }, 0);
        request.options = c.options;
        request.tolerance = c.tolerance;
        request.currentDCode = c.currentDCode;
        ASSERT_TRUE(SnapToPadmaster(request)) << c.name;
        EXPECT_EQ(SortedFlashes(1), c.flashes) << c.name;
        EXPECT_EQ(FirstDraw(), c.draw) << c.name;
        EXPECT_EQ(SortedFlashes(2), (std::vector<lPOINT>{{0, 0}, {1000, 0}})) << c.name;
        EXPECT_EQ(platform.StatusText(), c.status) << c.name;
        UndoLastStep();
        EXPECT_EQ(SortedDump(), before) << c.name;
    }
}

// A padmaster layer without a shown flash is error 52 and nothing moves.
TEST_F(PadmasterSnapTest, APadmasterWithoutFlashesIsRefused) {
    Place();
    const std::vector<std::string> before = SortedDump();
    PADMASTER_SNAP request;
    request.padmaster = 3;
    request.layers = SET_OF_SMALL_INTS([](int layer) { return layer == 1; }, 0);
    EXPECT_FALSE(SnapToPadmaster(request));
    EXPECT_EQ(SortedDump(), before);
    EXPECT_FALSE(HasUndo());
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_EQ(platform.BoxTexts().back(), "Error 52:\nNo pads selected in layer 3");
}

// kicad-older's front mask openings all sit on copper flash centres: moved
// by (0.02 mm, 0), at 0.05 mm every one of the 337 flashes comes back and the
// copper stays; at 0.01 mm nothing moves.
TEST_F(PadmasterSnapTest, AShiftedMaskReturnsOntoItsCopper) {
    KV_SKIP_WITHOUT_SAMPLES();
    InstallLayerMoveUndo();
    const int copper = ImportSampleGerber("kicad-older/chibi_2024-F.Cu.gbr");
    const int mask = ImportSampleGerber("kicad-older/chibi_2024-F.Mask.gbr");
    ASSERT_EQ(copper, 1);
    ASSERT_EQ(mask, 2);
    SetMessageLevel(1);
    const std::vector<lPOINT> openings = SortedFlashes(mask);
    ASSERT_EQ(openings.size(), 337u);
    const std::vector<lPOINT> pads = SortedFlashes(copper);
    const double mm = UnitsPerMil() / 0.0254;
    ASSERT_TRUE(MoveLayersBy({RoundToInt(0.02 * mm), 0}, SingleLayerSet(mask)));
    ClearUndo();
    const std::vector<lPOINT> shifted = SortedFlashes(mask);
    PADMASTER_SNAP request;
    request.padmaster = copper;
    request.layers = SET_OF_SMALL_INTS([](int layer) { return layer <= 2; }, 0);
    request.tolerance = RoundToInt(0.01 * mm);
    ASSERT_TRUE(SnapToPadmaster(request));
    EXPECT_EQ(SortedFlashes(mask), shifted);
    request.tolerance = RoundToInt(0.05 * mm);
    ASSERT_TRUE(SnapToPadmaster(request));
    EXPECT_EQ(platform.StatusText(), "337 elements snapped");
    EXPECT_EQ(SortedFlashes(mask), openings);
    EXPECT_EQ(SortedFlashes(copper), pads);
}

} // namespace

} // namespace kv
