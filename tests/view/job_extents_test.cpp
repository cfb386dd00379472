/*
 * Checks the worker that finds the box around the shown board in small batches and reports it to
 * listeners and observers. A test builds a board, resets the pass and runs batches until no more
 * are wanted, then compares the published box with one computed in a single call. The hook
 * installed by the fixture records when the worker turns its ticker on and off. The worker is
 * shared between tests, so the fixture takes its listener and observer off again.
 */
#include "board/elements/element_adding.hpp"
#include "board/walks/board_extents.hpp"
#include "sample_boards.hpp"
#include "selection_board_fixture.hpp"
#include "view/input/job_extents.hpp"
#include "view/navigation/view_state.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv::view {

namespace {

class RecordingListener : public JobExtentsListener {
public:
    void JobExtentsChanged(const lRECT& extents) override { boxes.push_back(extents); }
    std::vector<lRECT> boxes;
};

class RecordingObserver : public JobExtentsObserver {
public:
    void JobExtentsPassDone(const lRECT& box) override { boxes.push_back(box); }
    std::vector<lRECT> boxes;
};

// The ticker's states, and the worker of every test removed with it.
class JobExtentsTest : public SelectionBoardTest {
protected:
    JobExtentsTest() {
        JobExtentsTickerHook() = [this](bool running) { ticker.push_back(running); };
    }
    ~JobExtentsTest() override {
        RemoveJobExtentsListener(listener);
        RemoveJobExtentsObserver(observer);
        // The hook captures this fixture and removing the last client can still call it, so it is
        // cleared after both removals.
        JobExtentsTickerHook() = nullptr;
    }

    // Batches until the pass is done; the number run.
    static int RunPass() {
        int batches = 0;
        // The limit makes a pass that does not finish fail a test instead of hanging it.
        while (JobExtentsWantSteps() && batches < 100000) {
            RunJobExtentsSteps();
            ++batches;
        }
        return batches;
    }

    // The reference value: the same extent computed in one call, without the worker.
    static lRECT DirectBox() { return GetShownBanksExtent(true, false, true, nullptr); }

    RecordingListener listener;
    RecordingObserver observer;
    std::vector<bool> ticker;
};

TEST_F(JobExtentsTest, AnEmptyJobPublishesTheEmptyBoxAndAnIdleWorkerStopsTicking) {
    AddJobExtentsListener(listener);
    // Adding the same listener twice registers it once: a single box arrives, not two.
    AddJobExtentsListener(listener);
    AddJobExtentsObserver(observer);
    EXPECT_EQ(listener.boxes, std::vector<lRECT>{kEmptyRect});
    EXPECT_EQ(RunPass(), 1);
    EXPECT_EQ(GetJobExtents(), kEmptyRect);
    // Unchanged: the listener is not called again; the observer hears of
    // every pass.
    EXPECT_EQ(listener.boxes.size(), 1u);
    // One box comes from being added and one from the end of the pass.
    EXPECT_EQ(observer.boxes, (std::vector<lRECT>{kEmptyRect, kEmptyRect}));
    EXPECT_EQ(ticker, (std::vector<bool>{true, false}));
    ResetJobExtentsPass();
    RemoveJobExtentsListener(listener);
    RemoveJobExtentsObserver(observer);
    // The reset starts the ticker again, and with no client left it stops.
    EXPECT_EQ(ticker, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(GetJobExtents(), (lRECT{0, 0, 0, 0}));
}

TEST_F(JobExtentsTest, APassCoversBothBanksAndEveryRepeatOfABlock) {
    AddJobExtentsListener(listener);
    Pad(1, {0, 0});
    Trace(7, {-500, 40}, {300, 40});
    Pad(3, {100, 100}, 1, kSelectedBank);
    PushBlockLevel(SR_PTR{3, 2, 1000, 500, {}}, 9);
    Pad(4, {10, 20});
    PopBlockLevel();
    ResetJobExtentsPass();
    RunPass();
    const lRECT box = GetJobExtents();
    EXPECT_EQ(box, DirectBox());
    // The last repeat of the block's pad lies 2000 by 500 from it.
    const lRECT pad = GetBoardExtent(true, false, true, 1);
    // The pad on layer 1 sits at the origin, so its maximum is just the pad's reach from its
    // centre.
    EXPECT_EQ(box.maxx, 10 + 2000 + pad.maxx);
    EXPECT_EQ(box.maxy, 20 + 500 + pad.maxy);
    // One call on being added and one with the finished box; no partial box is published in
    // between.
    EXPECT_EQ(listener.boxes, (std::vector<lRECT>{kEmptyRect, box}));
}

TEST_F(JobExtentsTest, NoStepRunsWhileDrawingIsSuspended) {
    Pad(1, {0, 0});
    AddJobExtentsListener(listener);
    ResetJobExtentsPass();
    {
        // Drawing stays suspended for the life of this object, so the inner block must end before
        // the pass can run.
        const DrawSuspendScope suspend(TheView());
        for (int i = 0; i < 10; ++i) {
            RunJobExtentsSteps();
        }
        EXPECT_FALSE(IsJobExtentsPassRunning());
        EXPECT_TRUE(JobExtentsWantSteps());
    }
    RunPass();
    EXPECT_FALSE(JobExtentsWantSteps());
}

TEST_F(JobExtentsTest, REGIONsDeletedAndAddedBetweenBatchesRestartThePass) {
    for (int i = 0; i < 40; ++i) {
        Pad(1, {i * 100, 0}, 2 * i + 1);
    }
    AddJobExtentsListener(listener);
    ResetJobExtentsPass();
    // Stops as soon as a pass is under way, so the deletions below hit it in the middle.
    while (!IsJobExtentsPassRunning()) {
        RunJobExtentsSteps();
    }
    // Whichever REGION the pass holds is freed, and others are made.
    for (SUBLAYER* s = Entry(kUnselectedBank, 1).first; s != nullptr;) {
        // Read first, so the loop does not depend on this sublayer once its regions are gone.
        SUBLAYER* next = s->next;
        for (REGION* r = s->chain; r != nullptr;) {
            r = DeleteRegion(r);
        }
        s = next;
    }
    Pad(2, {-7000, 3000});
    RunPass();
    EXPECT_EQ(GetJobExtents(), DirectBox());
    // Layer 1 is now empty, so the extent of layer 2 alone is the whole box.
    EXPECT_EQ(GetJobExtents(), GetBoardExtent(true, false, true, 2));
}

TEST_F(JobExtentsTest, ARealLayerPublishesTheBoxTheStoreComputes) {
    if (!HaveSamples()) {
        GTEST_SKIP() << MissingSamplesText();
    }
    ImportSampleGerber("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GBL");
    AddJobExtentsListener(listener);
    ResetJobExtentsPass();
    // A real layer must take more than ten batches, which shows that the work is split up.
    EXPECT_GT(RunPass(), 10);
    EXPECT_FALSE(GetJobExtents().IsInverted());
    EXPECT_EQ(GetJobExtents(), DirectBox());
}

} // namespace

} // namespace kv::view
