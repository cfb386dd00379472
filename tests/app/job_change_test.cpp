/*
 * Checks what follows a job change: the layer bars, the extents, the connectivity highlight, the
 * modified flag and the redraw. The fixture replaces the hooks with callbacks that append a word
 * to one shared list, so both the set of calls and their order can be compared. Further tests
 * cover limiting visibility to chosen layers and closing an edit step when a command throws.
 */
#include "app/document/job_change.hpp"
#include "app/document/layer_order.hpp"
#include "board/edit/undo.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "document_fixture.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/services.hpp"

#include <gmock/gmock.h>
#include <stdexcept>

namespace kv {

namespace {

using ::testing::ElementsAre;

// The view invalidates only while the view-changed flag is up.
class InvalidationCountingView : public ViewServices {
public:
    // Counts only calls made while dataChanged is set, so the tests see redraws that would take
    // effect and not bare calls.
    void RedrawViewIfChanged() override { invalidations += Board().dataChanged != 0 ? 1 : 0; }
    int invalidations = 0;
};

class JobChangeTest : public DocumentTest {
protected:
    JobChangeTest() {
        SetViewServices(&view);
        JobChangeSeams& seams = JobChangeHooks();
        seams.resetJobExtents = [this] { calls.push_back("extents"); };
        seams.connectivityNetShown = [this] { return netShown; };
        seams.clearConnectivityHighlight = [this] { calls.push_back("highlight off"); };
        // Cleared so that a test starts with no pending visible change.
        Board().dataChanged = 0;
    }
    ~JobChangeTest() override {
        // The hooks capture this fixture, so they are emptied before it goes away.
        JobChangeHooks() = {};
        SetViewServices(nullptr);
    }

    static void FlashIn(int layer) {
        // The D-code is also left in the current element, where the undo test picks it up for its
        // second flash.
        Board().currentElement.dcode = BoardDCodes().GetOrAddDCodeIndex(10);
        OpenRegion({kUnselectedBank, layer, 1}, kFlash, Board().currentElement.dcode);
        AddFlashElement({layer * 100, 0});
    }

    InvalidationCountingView view;
    std::vector<std::string> calls;
    bool netShown = false;
    // Declared after the call list it appends to, so it is destroyed first and cannot report into
    // a dead list.
    LayerBarsListener bars{[this] { calls.push_back("bars"); }};
};

TEST_F(JobChangeTest, NotificationsMarkTheJobAndRedrawAtMostOnce) {
    const struct {
        bool layers;
        bool visible;
        bool flagBefore;
        bool net;
        std::vector<std::string> calls;
        int invalidations;
        std::size_t boxes;
    } rows[] = {
        {false, false, false, false, {"extents"}, 0, 0},
        {false, false, true, false, {"extents", "highlight off"}, 1, 0},
        {true, true, false, false, {"bars", "extents", "highlight off"}, 1, 0},
        {true, false, false, true, {"bars", "extents"}, 0, 1},
    };
    for (const auto& row : rows) {
        calls.clear();
        view.invalidations = 0;
        document.modified = false;
        Board().dataChanged = row.flagBefore ? 1 : 0;
        netShown = row.net;
        NotifyJobChanged(row.layers, row.visible);
        EXPECT_EQ(calls, row.calls) << row.layers << row.visible << row.flagBefore;
        EXPECT_EQ(view.invalidations, row.invalidations) << row.layers << row.visible;
        EXPECT_TRUE(document.modified);
        EXPECT_EQ(TakeBoxes().size(), row.boxes);
    }
}

TEST_F(JobChangeTest, JobDataChangedRedrawDoesNothingWithoutAVisibleChange) {
    // With the flag down this returns before any hook runs and leaves the job unmodified.
    JobDataChangedRedraw();
    EXPECT_THAT(calls, ElementsAre());
    EXPECT_FALSE(document.modified);
    Board().dataChanged = 1;
    JobDataChangedRedraw();
    EXPECT_THAT(calls, ElementsAre("bars", "extents", "highlight off"));
    EXPECT_TRUE(document.modified);
    EXPECT_EQ(view.invalidations, 1);
}

TEST_F(JobChangeTest, OnlyTheChosenLayersStayVisible) {
    SET_OF_SMALL_INTS chosen;
    chosen.Set(3, true);
    chosen.Set(7, true);
    for (const bool interactive : {false, true}) {
        calls.clear();
        for (const int layer : {3, 5, 7}) {
            // Made visible again in each pass, because the first pass has already hidden layer 5.
            WritableLayerDesc(layer).cfg.state |= kLayerVisible;
        }
        MakeOnlyLayersVisible(chosen, interactive);
        for (const int layer : {3, 5, 7}) {
            EXPECT_EQ((LayerDesc(layer).cfg.state & kLayerVisible) != 0, layer != 5) << layer;
        }
        // Visibility changes in both modes, but only the interactive one notifies.
        EXPECT_EQ(calls.empty(), !interactive);
    }
}

TEST_F(JobChangeTest, TheEditStepClosesWhenTheCommandThrows) {
    FlashIn(4);
    ClearUndo();
    EXPECT_THROW(
        {
            const EditStepScope step;
            EXPECT_TRUE(Board().undo->open);
            OpenRegion({kNewUnselectedBank, 4, 1}, kFlash, Board().currentElement.dcode);
            AddFlashElement({0, 0});
            throw std::runtime_error("command failed");
        },
        std::runtime_error);
    // Unwinding destroys the scope, which closes the step and leaves the bank for new elements
    // empty, although a flash was added just before the throw.
    EXPECT_FALSE(Board().undo->open);
    EXPECT_EQ(Board().banks[kNewUnselectedBank].highestUsedLayer, 0);
}

} // namespace

} // namespace kv
