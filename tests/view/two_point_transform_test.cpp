/*
 * Drives the two-point transform by simulated clicks and checks where the selected elements land.
 * Each click puts the crosshair of the global view at a point and runs the current tool, which
 * keeps its progress in Tools() from one click to the next. The clicks come in the order first
 * source, first destination, second source, second destination, and the fourth one applies the
 * transform or refuses it with a box.
 */
#include "board/edit/undo.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_storage.hpp"
#include "selection_board_fixture.hpp"
#include "view/input/tool_clicks.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_state.hpp"

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <set>
#include <utility>

namespace kv::view {

namespace {

constexpr std::uint32_t kTwoPointTool = 33308;

class TwoPointTransformTest : public SelectionBoardTest {
protected:
    // The view, the tools and the undo data outlive a test, so all three are put back or emptied
    // here.
    ~TwoPointTransformTest() override {
        TheView().crosshair = savedCrosshair_;
        Tools() = {};
        ClearUndo();
    }

    // The tool's four clicks at the points.
    void Clicks(std::initializer_list<lPOINT> points) {
        // Starts at step 0 each time, so a run never continues one that was cut short.
        Tools().current = {kTwoPointTool, 0, 1};
        for (const lPOINT p : points) {
            TheView().crosshair = p;
            RunToolClick(scope.job(), TheView(), Tools().current, {});
        }
    }
    // The selected flashes of layer 3.
    static std::set<std::pair<int, int>> SelectedPads() {
        // A set makes the comparison independent of the order in sublayers and regions, but pads
        // at the same point count once. The cast below requires that layer 3 of the selected bank
        // holds only flashes when this is called.
        std::set<std::pair<int, int>> pads;
        for (SUBLAYER* s = Entry(kSelectedBank, 3).first; s != nullptr; s = s->next) {
            for (REGION* r = s->chain; r != nullptr; r = r->next) {
                for (ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                    const lPOINT p = static_cast<FLASH_RECORD*>(e)->point;
                    pads.insert({p.x, p.y});
                }
            }
        }
        return pads;
    }

private:
    lPOINT savedCrosshair_ = TheView().crosshair;
};

// A selected component turns with the transform and its place follows.
TEST_F(TwoPointTransformTest, AComponentTurnsWithTheTransform) {
    Pad(3, {0, 0}, 1, kSelectedBank);
    OpenRegion({kSelectedBank, 3, 1}, kComponent, 10000);
    auto* record = new COMPONENT_RECORD;
    record->component = std::make_shared<QXT::ComponentInfo>();
    record->component->center = {100, 0};
    record->component->ccwDegrees = 300;
    // A second shared pointer keeps the component readable after its record has been handed to the
    // region.
    const std::shared_ptr<QXT::ComponentInfo> component = record->component;
    AddRecordToCurrentRegion(record);
    // The source vector (100, 0) becomes (0, 100), a quarter turn counterclockwise at scale 1. The
    // centre is the second source, so it lands on (1000, 1100), and 300 + 90 = 390 degrees wraps
    // to 30.
    Clicks({{0, 0}, {1000, 1000}, {100, 0}, {1000, 1100}});
    EXPECT_EQ(component->center, (lPOINT{1000, 1100}));
    EXPECT_DOUBLE_EQ(component->ccwDegrees, 30.0);
    EXPECT_FALSE(component->mirrorX);
}

// A quarter turn with a scale of 2: each source lands exactly on its
// destination and a third point follows; the tool then ends.
TEST_F(TwoPointTransformTest, TheSourcesLandOnTheDestinationsAndTheRestFollows) {
    Pad(3, {0, 0}, 1, kSelectedBank);
    Pad(3, {100, 0}, 1, kSelectedBank);
    Pad(3, {50, 30}, 1, kSelectedBank);
    // The vector (100, 0) becomes (0, 200), so a point (x, y) goes to (1000 - 2y, 1000 + 2x). For
    // (50, 30) that gives (940, 1100).
    Clicks({{0, 0}, {1000, 1000}, {100, 0}, {1000, 1200}});
    EXPECT_EQ(Tools().current.command, kNoTool);
    EXPECT_EQ(SelectedPads(),
              (std::set<std::pair<int, int>>{{1000, 1000}, {1000, 1200}, {940, 1100}}));
    EXPECT_TRUE(platform.BoxTexts().empty());
    ASSERT_TRUE(UndoLastStep());
    // Counts both banks, so the three pads may be in either one after the undo.
    EXPECT_EQ(CountIn(kSelectedBank) + CountIn(kUnselectedBank), 3u);
}

// Coinciding sources or destinations are refused with their box and
// nothing moves.
TEST_F(TwoPointTransformTest, CoincidingSourcesOrDestinationsChangeNothing) {
    Pad(3, {7, 7}, 1, kSelectedBank);
    struct Case {
        std::initializer_list<lPOINT> clicks;
        const char* box;
    };
    // Clicks 1 and 3 are the sources, 2 and 4 the destinations. Equal sources leave no direction
    // or length to scale from, and equal destinations would shrink everything to a point.
    const Case cases[] = {
        {{{5, 5}, {0, 0}, {5, 5}, {10, 0}}, "Source points are the same"},
        {{{0, 0}, {5, 5}, {10, 0}, {5, 5}}, "Destination points are the same"},
    };
    for (const Case& c : cases) {
        Clicks(c.clicks);
        ASSERT_FALSE(platform.BoxTexts().empty());
        // Boxes pile up over the rows, so the newest one is compared.
        EXPECT_EQ(platform.BoxTexts().back(), c.box);
        EXPECT_EQ(SelectedPads(), (std::set<std::pair<int, int>>{{7, 7}}));
        EXPECT_EQ(Tools().current.command, kNoTool);
    }
    EXPECT_FALSE(HasUndo());
}

} // namespace
} // namespace kv::view
