/*
 * Checks the box around the job's shown data that a ticker works out from the event loop. Both
 * tests first run events until no more steps are wanted, so that what the start left to do does
 * not mix with what they measure.
 */
#include "app/document/job_change.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_extents.hpp"
#include "foundation/services.hpp"
#include "shell_fixture.hpp"
#include "view/input/job_extents.hpp"
#include "view/ui/view_window.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

class RecordingListener : public view::JobExtentsListener {
public:
    void JobExtentsChanged(const lRECT& extents) override { boxes.push_back(extents); }
    std::vector<lRECT> boxes;
};

using JobExtentsTickerTest = ShellTest;

TEST_F(JobExtentsTickerTest, TheFramesTickerWalksAChangedJobAndThenRests) {
    ASSERT_TRUE(Start());
    RecordingListener listener;
    view::AddJobExtentsListener(listener);
    ASSERT_TRUE(RunEventsUntil([] { return !view::JobExtentsWantSteps(); }));
    const std::uint32_t d10 = Board().dcodes->GetOrAddDCodeIndex(10);
    for (int i = 0; i < 30; ++i) {
        // The second value goes round 1, 2, 3 and the third through the odd numbers 1 to 59, so no
        // two of the thirty regions get the same key.
        OpenRegion({kUnselectedBank, 1 + i % 3, 1 + 2 * i}, kFlash, d10);
        AddFlashElement({i * 1000, -i * 500});
    }
    MarkJobModified();
    EXPECT_TRUE(view::JobExtentsWantSteps());
    ASSERT_TRUE(RunEventsUntil([] { return !view::JobExtentsWantSteps(); }));
    // The reference comes from a direct call made once the ticker rests, so no pending step can
    // still change the box it is compared with.
    const lRECT expected = GetShownBanksExtent(true, false, true, nullptr);
    EXPECT_EQ(view::GetJobExtents(), expected);
    ASSERT_FALSE(listener.boxes.empty());
    EXPECT_EQ(listener.boxes.back(), expected);
    view::RemoveJobExtentsListener(listener);
}

// Listeners follow the view: each full render calls them with the box, and
// the ticker stops with the last listener gone.
TEST_F(JobExtentsTickerTest, EachRenderCallsTheListenersAndNoListenerStopsTheTicker) {
    ASSERT_TRUE(Start());
    RecordingListener listener;
    view::AddJobExtentsListener(listener);
    ASSERT_TRUE(RunEventsUntil([] { return !view::JobExtentsWantSteps(); }));
    const std::size_t calls = listener.boxes.size();
    ViewService().RedrawView();
    // repaint() paints before it returns, so the new call can be counted on the next line without
    // running events.
    Frame().View().viewport()->repaint();
    EXPECT_EQ(listener.boxes.size(), calls + 1);
    view::RemoveJobExtentsListener(listener);
    MarkJobModified();
    EXPECT_FALSE(view::JobExtentsWantSteps());
}

} // namespace

} // namespace kv
