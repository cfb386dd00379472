/*
 * Checks how nested busy scopes, progress reporters and working scopes change what the user sees:
 * disabled windows, a minimised frame, status texts, a progress dialog and abort handling. One
 * fixture is aliased as Busy, Progress and Working, which gives three suite names over the same
 * set-up. A busy scope raises a shared level, a reporter becomes the current one for its thread,
 * and a working scope brings a busy level and, on request, a dialog. They undo their effect on
 * leaving their block, so inner braces let the tests look before and after.
 */
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/reporting/progress_captions.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "progress_texts.hpp"
#include "reporting_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace kv {

namespace {

using Busy = ReportingTest;

struct NestingCase {
    int outer;
    int inner;
    bool disabledInside;
    bool minimisedInside;
    // The level in force is the higher of the two open scopes: 3 then 1 stays 3, 1 then 3 rises to
    // 3. The table expects windows disabled from level 2 and the frame minimised at 3.
    int levelInside;
};

TEST_F(Busy, NestedLevelsTakeEffectAtOnceAndEndWithTheOutermostScope) {
    const std::vector<NestingCase> cases = {
        {3, 1, true, true, 3},   {1, 3, true, true, 3},   {1, 2, true, false, 2},
        {0, 0, false, false, 0}, {0, 1, false, false, 1},
    };
    for (const NestingCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.outer) + " then " + std::to_string(c.inner));
        {
            CBusyScope outer(c.outer);
            {
                CBusyScope inner(c.inner);
                EXPECT_EQ(platform.busyUi.mainEnabled, !c.disabledInside);
                EXPECT_EQ(platform.busyUi.modelessEnabled, !c.disabledInside);
                EXPECT_EQ(platform.busyUi.placement->minimised, c.minimisedInside);
                EXPECT_EQ(BusyLevel(), c.levelInside);
                EXPECT_EQ(BusyNesting(), 2U);
                EXPECT_EQ(IsBusy(), c.levelInside > 0);
            }
            // The inner scope has ended, yet its level holds: after 1 then 3 the frame is still
            // minimised although the remaining scope asked for 1.
            EXPECT_EQ(platform.busyUi.mainEnabled, !c.disabledInside);
            EXPECT_EQ(platform.busyUi.placement->minimised, c.minimisedInside);
        }
        EXPECT_TRUE(platform.busyUi.mainEnabled);
        EXPECT_TRUE(platform.busyUi.modelessEnabled);
        EXPECT_FALSE(platform.busyUi.placement->minimised);
        EXPECT_EQ(BusyLevel(), 0);
        EXPECT_FALSE(IsBusy());
        EXPECT_FALSE(ViewDrawingSuspended());
    }
}

TEST_F(Busy, DrawingResumesWithARedraw) {
    {
        CBusyScope busy(1);
        EXPECT_TRUE(ViewDrawingSuspended());
    }
    EXPECT_EQ(view.redraws, 1);
}

TEST_F(Busy, RestoringAFrameTheUserRestoredAppliesNoPlacement) {
    {
        CBusyScope busy(3);
        platform.busyUi.placement->minimised = false;
    }
    // The one applied placement is the minimising. On leaving, the scope finds the frame already
    // restored and must not add a second one over the user's.
    EXPECT_EQ(platform.busyUi.applied.size(), 1U);
    EXPECT_EQ(MainPlacementState(), 3);
}

TEST_F(Busy, BeforeStartUpHasFinishedTheFrameIsNotMinimised) {
    struct Shell : ShellServices {
        void PostAppMessage(int subCode, long) override { posted.push_back(subCode); }
        std::vector<int> posted;
    } shell;
    SetShellServices(&shell);
    SetMainPlacementState(0);
    { CBusyScope busy(3); }
    EXPECT_TRUE(platform.busyUi.applied.empty());
    EXPECT_EQ(shell.posted, std::vector<int>{2});
    // The shell is local to this test, so the registered pointer must be cleared before it
    // dangles. EXPECT does not leave the test early, so this line is reached after a failed check
    // too.
    SetShellServices(nullptr);
}

TEST_F(Busy, DisableApplicationKeepsOneScopeBetweenCalls) {
    DisableApplication(true);
    DisableApplication(true);
    EXPECT_EQ(BusyNesting(), 1U);
    EXPECT_FALSE(platform.busyUi.mainEnabled);
    EXPECT_EQ(platform.StatusText(), "Working...");
    DisableApplication(false);
    EXPECT_EQ(BusyNesting(), 0U);
    EXPECT_TRUE(platform.busyUi.mainEnabled);
    EXPECT_EQ(platform.busyUi.waitCursors, 0);
    EXPECT_EQ(platform.StatusText(), "");
}

TEST_F(Busy, ABusyWorkingScopeEmptiesTheWorkBanks) {
    { CBusyWorkingScope scope; }
    EXPECT_EQ(board.calls, (std::vector<std::string>{"clear 2 0", "clear 3 0"}));
}

using Progress = ReportingTest;

TEST_F(Progress, SubTextsAreThrottledToOneInTwoSeconds) {
    RecordedProgressTexts().clear();
    PROGRESS_REPORTER reporter(RecordProgressText);
    const std::int64_t start = platform.clock.nowMs;
    for (int t = 0; t <= 2000; t += 2) {
        platform.clock.nowMs = start + t;
        ProgressSubText("x");
    }
    EXPECT_TRUE(RecordedProgressTexts().empty());
    for (int i = 0; i < 1000; ++i) {
        // Spreads 1000 steps over 2001 to 4000 ms; at i = 999 the term is 999 * 1999 / 999 = 1999.
        // The text shown at 2001 restarts the wait, so the last step comes 1999 ms later and is
        // still too early. Texts and counts share one wait, since no count is recorded.
        platform.clock.nowMs = start + 2001 + i * 1999 / 999;
        ProgressSubText("x");
        ShowProgressCount(i);
    }
    EXPECT_EQ(RecordedProgressTexts(), std::vector<std::string>{"x"});
}

TEST_F(Progress, AThrottledCallOnlyReadsTheClock) {
    PROGRESS_REPORTER reporter(RecordProgressText);
    const long reads = platform.clock.reads;
    ProgressSubText("x");
    ShowProgressCount(5);
    EXPECT_EQ(platform.clock.reads - reads, 2);
}

TEST_F(Progress, ComposedTextsJoinPrefixTextAndSuffix) {
    PROGRESS_REPORTER reporter(RecordProgressText);
    reporter.prefix = "Layer 3: ";
    EXPECT_EQ(ComposeProgressText(reporter, "5"), "Layer 3: 5");
    // Unlike the prefix ending in a colon and a space, a bare word puts the text in brackets. A
    // null text drops the brackets.
    reporter.prefix = "Merging";
    reporter.suffix = "!";
    EXPECT_EQ(ComposeProgressText(reporter, "5"), "Merging (5)!");
    EXPECT_EQ(ComposeProgressText(reporter, nullptr), "Merging!");
    reporter.prefix.clear();
    EXPECT_EQ(ComposeProgressText(reporter, "5"), "5!");
}

// The reporter shown is the UI thread's: a worker running the engine shows
// nothing through it and never polls the user's abort.
TEST_F(Progress, AWorkerThreadSeesNoReporter) {
    RecordedProgressTexts().clear();
    PROGRESS_REPORTER reporter(RecordProgressText);
    // Makes a text due, so the silence below comes from the thread and not from the two-second
    // wait.
    platform.clock.nowMs += 5000;
    std::thread([] {
        EXPECT_EQ(CurrentProgressReporter(), nullptr);
        EXPECT_FALSE(ProgressText("Step %d", 1));
        ShowProgressCount(3);
        CheckProgressAbort();
    }).join();
    EXPECT_TRUE(RecordedProgressTexts().empty());
    EXPECT_EQ(CurrentProgressReporter(), &reporter);
}

TEST_F(Progress, WithoutAReporterTextsFallBackToTheStatusBar) {
    EXPECT_FALSE(ProgressText("Step %d", 1));
    WorkingStatus("Reading %s", "a.gbr");
    EXPECT_EQ(platform.StatusText(), "Reading a.gbr...");
    WorkingStatus();
    EXPECT_EQ(platform.StatusText(), "");
    ShowAborted();
    EXPECT_EQ(platform.StatusText(), "Aborted");
}

TEST_F(Progress, ReportersStackAndRestore) {
    RecordedProgressTexts().clear();
    PROGRESS_REPORTER outer(RecordProgressText);
    {
        PROGRESS_REPORTER inner(nullptr);
        EXPECT_EQ(CurrentProgressReporter(), &inner);
        // A reporter without a function still becomes current and hides the outer one.
        // ProgressText answers true for it although nothing is shown or recorded.
        EXPECT_FALSE(ProgressWindowText("hidden"));
        EXPECT_TRUE(ProgressText("%d", 1));
    }
    EXPECT_EQ(CurrentProgressReporter(), &outer);
    SetProgressPrefix("Pass %d", 2);
    EXPECT_EQ(RecordedProgressTexts(), std::vector<std::string>{"Pass 2"});
}

TEST_F(Progress, CaptionsSwapAndShowAtOnce) {
    EXPECT_EQ(SwapProgressCaption("A"), "");
    // With no reporter there is nothing to hold a caption, so the A set above is not returned.
    EXPECT_EQ(SwapProgressCaptionAndShow("B", 1), "");
    SetProgressCaption("C");
    {
        PROGRESS_REPORTER reporter(DefaultProgressText);
        reporter.prefix = "Merging";
        // The caption is the reporter's prefix. It is swapped and shown at once with the count,
        // without waiting two seconds.
        EXPECT_EQ(SwapProgressCaptionAndShow("Board layer 3: ", 7), "Merging");
        EXPECT_EQ(platform.StatusText(), "Board layer 3: 7...");
        const std::string previous = SwapProgressCaption("Other");
        EXPECT_EQ(previous, "Board layer 3: ");
        SetProgressCaption(previous);
        EXPECT_EQ(reporter.prefix, "Board layer 3: ");
    }
}

// An inner loop's step tests for an abort at every call, not only when its
// text is due; a reporter that shows nothing leaves the key waiting.
TEST_F(Progress, ASubTextStopsOnAnAbortKeyWhenItsReporterShowsSomething) {
    struct Case {
        const char* name;
        ProgressTextFunction function;
        bool stops;
    };
    for (const Case& c :
         {Case{"status bar", DefaultProgressText, true}, Case{"dialog", ProgressDialogText, true},
          Case{"recorded", RecordProgressText, true}, Case{"silent", nullptr, false}}) {
        PROGRESS_REPORTER reporter(c.function);
        for (const bool count : {false, true}) {
            // Set afresh for each step, because a silent reporter leaves the key unread. The clock
            // is not advanced, so the abort must be noticed while the text itself is still held
            // back.
            platform.pump.abortKeys = 1;
            const auto step = [count] { count ? ShowProgressCount(1) : ProgressSubText("x"); };
            if (c.stops) {
                EXPECT_THROW(step(), USER_CANCEL_EXCEPTION) << c.name << count;
            } else {
                EXPECT_NO_THROW(step()) << c.name << count;
            }
        }
    }
}

using Working = ReportingTest;

TEST_F(Working, AScopeWithADialogShowsTextsAndClosesItsOwnDialog) {
    {
        CWorkingScope outer("Importing", true, false);
        ASSERT_EQ(platform.progressWindows.windows.size(), 1U);
        auto window = platform.progressWindows.windows[0];
        EXPECT_EQ(window->caption, "Importing");
        EXPECT_TRUE(window->shown);
        EXPECT_EQ(BusyLevel(), 3);
        EXPECT_TRUE(ProgressDialogText("line 1\nline 2"));
        EXPECT_EQ(window->texts.back(), "line 1\nline 2...");
        {
            CWorkingScope inner("Step", false, false);
            EXPECT_EQ(platform.busyUi.waitCursors, 1);
        }
        EXPECT_FALSE(window->closed);
        EXPECT_EQ(CurrentProgressDialog() != nullptr, true);
        {
            CWorkingScope nested("Nested", true, false);
            EXPECT_FALSE(window->closed);
        }
        // The nested scope closes just its own window. The outer dialog becomes current again, so
        // the next text reaches it.
        EXPECT_TRUE(platform.progressWindows.windows[1]->closed);
        EXPECT_FALSE(window->closed);
        EXPECT_TRUE(ProgressDialogText("again"));
        EXPECT_EQ(window->texts.back(), "again...");
    }
    EXPECT_TRUE(platform.progressWindows.windows[0]->closed);
    EXPECT_EQ(CurrentProgressDialog(), nullptr);
    EXPECT_TRUE(ProgressDialogText("nobody"));
    EXPECT_EQ(platform.busyUi.waitCursors, 0);
    EXPECT_TRUE(platform.busyUi.mainEnabled);
}

TEST_F(Working, CancelAnswersFalseOrThrowsFromTheEnginesFrame) {
    {
        CWorkingScope scope("Checking", true, false);
        WorkingMessage();
        auto window = platform.progressWindows.windows[0];
        window->cancelled = true;
        EXPECT_FALSE(ProgressDialogText("more"));
        EXPECT_EQ(window->texts.back(), "Aborting...");
        EXPECT_FALSE(ProgressDialogText("more"));
        EXPECT_FALSE(window->closed);
    }
    // EXPECT_THROW catches the exception inside the guarded function, so RunGuarded sees a normal
    // return and answers true. In the next block the exception escapes: RunGuarded answers false,
    // the status shows the abort and no message box opens.
    EXPECT_TRUE(RunGuarded([this] {
        CWorkingScope scope("Checking", true, true);
        // The list keeps closed windows, so the newest one is at the back and index 0 is the
        // window of the first block.
        platform.progressWindows.windows.back()->cancelled = true;
        EXPECT_THROW(ProgressDialogText("more"), std::domain_error);
    }));
    EXPECT_FALSE(RunGuarded([this] {
        CWorkingScope scope("Checking", true, false);
        SetProgressDialogThrowFlag(true);
        platform.progressWindows.windows.back()->cancelled = true;
        ProgressDialogText("more");
    }));
    EXPECT_EQ(platform.StatusText(), "Aborted");
    EXPECT_TRUE(Boxes().empty());
}

// The progress window's Cancel stops the operation once: at the first abort
// test, or at an inner loop's text that notices it first.
TEST_F(Working, CancelIsOneUserAbort) {
    for (const bool textFirst : {false, true}) {
        CWorkingScope scope("Checking", true, false);
        EXPECT_FALSE(PollUserAbort());
        platform.progressWindows.windows.back()->cancelled = true;
        if (textFirst) {
            // Moves the text past the two-second wait, so the cancel is met by a text that is due
            // to be shown.
            platform.clock.nowMs += 2001;
            EXPECT_THROW(ProgressSubText("more"), USER_CANCEL_EXCEPTION);
        } else {
            EXPECT_THROW(CheckUserAbort(), USER_CANCEL_EXCEPTION);
        }
        // The throw has used up the cancel, so polling no longer reports it and the operation is
        // not stopped twice. The dialog text still answers false for the cancelled window.
        EXPECT_FALSE(PollUserAbort()) << textFirst;
        EXPECT_FALSE(ProgressDialogText("more")) << textFirst;
    }
}

} // namespace

} // namespace kv
