/*
 * Checks the comparison of stencil openings with the pads below them: misplaced openings get
 * markers, and a clean result can leave a dated note on the board. Fixture lays three pads on
 * layer 1 and their openings on layer 2, with the middle opening shifted by a chosen amount, and
 * the check is then run with an allowed offset in percent. Findings are read from the current
 * job's markers, and user prompts are answered from a list that has to be filled before the check
 * runs. Markers and the navigator outlive a case, so the fixture resets both.
 */
#include "../board/command_board.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/markers.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/ui/stencil_sanity_check.hpp"
#include "test_fonts.hpp"
#include "view/navigate/navigator_state.hpp"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

// Metric units of 10 nm; pads of 1 x 0.5 mm on layer 1, openings on layer 2.
class StencilSanityCheckTest : public CommandBoardTest {
protected:
    StencilSanityCheckTest() {
        SetDisplayUnits(kUnitsMm);
        dcodes().SetDCodeShape(20, MakeShape(kShapeRect, mm(1), mm(0.5)));
        // The opening is 90 % of the pad, which leaves a margin of 0.05 mm on the left and right
        // and 0.025 mm above and below.
        dcodes().SetDCodeShape(21, MakeShape(kShapeRect, mm(0.9), mm(0.45)));
        pad = dcodes().GetDCodeIndex(20);
        opening = dcodes().GetDCodeIndex(21);
        // Layer 3 is shown too but starts empty. The checks of layers 1 and 2 still run, so what
        // counts is shown layers that hold data.
        for (int layer = 1; layer <= 3; ++layer) {
            SetLayerFlags(layer, kLayerVisible, 0);
        }
        fonts.Write("hroman", StandardFont(kTestGlyphs));
    }
    ~StencilSanityCheckTest() override {
        // Clearing the markers uses the navigator, so it comes before the navigator itself is
        // reset.
        view::ClearMarkers(view::TheNavigator(), CurrentJob().markers, CurrentJob().violations);
        view::TheNavigator() = view::NAVIGATOR_STATE{};
        SetDisplayUnits(kUnitsInch);
    }

    static std::int32_t mm(double v) { return RoundToInt(v * UnitsToDatabaseFactor(kUnitsMm)); }

    // Three pads and their openings, the middle one moved right by shift mm.
    void Fixture(double shift) const {
        for (const double x : {0.0, 3.0, 6.0}) {
            Pad({kUnselectedBank, 1, 1}, {mm(x), 0}, pad);
            Pad({kUnselectedBank, 2, 1}, {mm(x + (x == 3.0 ? shift : 0)), 0}, opening);
        }
    }

    static std::vector<lPOINT> MarkerPoints() {
        std::vector<lPOINT> points;
        // Besides collecting the points, this expects each marker to name layer 1 first and layer
        // 2 second.
        for (const GX_MARKER& marker : CurrentJob().markers.items) {
            EXPECT_EQ(marker.kind, 1);
            EXPECT_EQ(marker.layer, 1);
            EXPECT_EQ(marker.second, 2);
            points.push_back(MarkerCentre(marker));
        }
        return points;
    }

    // The text of the first text block of the layer; empty for none.
    static std::string TextOnLayer(int layer) {
        const LAYER_ENTRY& entry =
            Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
        for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                // Regions that are not text give a null pointer, which dynamic_cast passes on as
                // null, so a single test below covers those and composites of another type.
                const auto* block = dynamic_cast<const TEXT_BLOCK_NODE*>(
                    region->kind == kTextBlock ? GetCompositeChildren(region) : nullptr);
                if (block != nullptr) {
                    return block->text;
                }
            }
        }
        return {};
    }

    TEST_FONT_FOLDER fonts;
    std::uint32_t pad = 0;
    std::uint32_t opening = 0;
};

TEST_F(StencilSanityCheckTest, AnOpeningOffCentreIsMarkedBeyondTheAllowedOffset) {
    // Moved by 10 % of its pad's width: 0.05 mm over the pad's edge.
    Fixture(0.1);
    // The shifted opening reaches 3 + 0.1 + 0.45 = 3.55 mm while its pad ends at 3.5. The shift is
    // 10 % of the 1 mm width, over the allowed 5 but within the 15 used further down.
    StencilSanityCheck(CurrentJob(), 5);
    EXPECT_EQ(MarkerPoints(), (std::vector<lPOINT>{{mm(3.1), 0}}));
    EXPECT_EQ(view::TheNavigator().kind, view::kNavigatorStencilCheck);
    // With nothing to report the check asks a question, so the answer must be waiting before the
    // call; No declines the note. The run also has to drop the marker left by the first one.
    platform.boxes.answers = {platform::BoxAnswer::No};
    StencilSanityCheck(CurrentJob(), 15);
    EXPECT_TRUE(CurrentJob().markers.items.empty());
}

TEST_F(StencilSanityCheckTest, OnlyTwoShownLayersAreChecked) {
    Fixture(0);
    // Data on the third shown layer makes it ambiguous which two to compare, so the check must
    // stop without touching the board.
    Pad({kUnselectedBank, 3, 1}, {0, 0}, pad);
    const std::vector<std::string> before = Snapshot();
    StencilSanityCheck(CurrentJob(), 5);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_EQ(platform.BoxTexts().back(), "Make only two layers visible (the layers to check)");
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(StencilSanityCheckTest, NoProblemsLeavesADatedNoteAsOneUndoStep) {
    // The note is in local time: UTC here.
    const char* zone = std::getenv("TZ");
    // Copied because the text getenv points to may change once setenv runs; afterwards the pointer
    // serves just to tell whether the variable was set.
    const std::string savedZone = zone != nullptr ? zone : "";
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the changed zone before the note's time is formatted.
    tzset();
    platform.clock.wallSeconds = 1797040782;
    Fixture(0);
    const std::vector<std::string> before = Snapshot();
    platform.boxes.answers = {platform::BoxAnswer::Yes};
    StencilSanityCheck(CurrentJob(), 5);
    EXPECT_TRUE(CurrentJob().markers.items.empty());
    // The note goes on layer 3, which held nothing, so neither checked layer is altered.
    EXPECT_EQ(TextOnLayer(3), "NO PROBLEMS WERE FOUND - Sat Dec 12 01:59:42 2026");
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), before);
    // A variable that was unset is removed again rather than left empty, and the second tzset
    // brings the library back in line.
    if (zone != nullptr) {
        setenv("TZ", savedZone.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

} // namespace
} // namespace kv
