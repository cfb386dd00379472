/*
 * Checks how failures travel out of guarded work: aborts and exceptions are thrown deep inside,
 * caught by a guard, turned into at most one message box and a stored error number, and the busy
 * state is undone on the way. Guards catch their own kinds of abort and let others pass. The
 * fixture's fake platform and board record boxes, status text and calls, and the tests read those
 * records after the guard has returned.
 */
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "reporting_fixture.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv {

namespace {

using Guards = ReportingTest;

// Recurses to put several frames between the throw and the guard. At depth 0 the abort must not
// come back, so reaching the next statement is a failure.
void AbortThreeFramesDown(int depth, int code) {
    if (depth == 0) {
        AbortOnError(code);
        FAIL() << "AbortOnError returned";
    }
    AbortThreeFramesDown(depth - 1, code);
}

TEST_F(Guards, AnAbortDeepInsideScopesIsReportedOnceAndEverythingUnwinds) {
    int calls = 0;
    RunWithLongJumpGuard(
        [&](int argument) {
            ++calls;
            EXPECT_EQ(argument, 4);
            // The guard itself already counts as one busy level before the scopes below add
            // theirs.
            EXPECT_EQ(BusyLevel(), 1);
            CBusyScope outer(3);
            CWorkingScope working("Reading", false, true);
            WorkingStatus("Reading %s", "a.gbr");
            EXPECT_FALSE(platform.busyUi.mainEnabled);
            EXPECT_TRUE(ViewDrawingSuspended());
            AbortThreeFramesDown(3, 28);
        },
        false, 4);
    EXPECT_EQ(calls, 1);
    // The code is reported without arguments, so the file name shows as a marker, and the single
    // entry proves that no outer level reports it again.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error 28:\nCannot determine file type of '<?>'"});
    EXPECT_EQ(LastErrorNumber(), 28);
    // From here on, each value that the scopes changed must be back, since unwinding is the only
    // thing that restores it.
    EXPECT_EQ(BusyLevel(), 0);
    EXPECT_EQ(BusyNesting(), 0U);
    EXPECT_FALSE(IsBusy());
    EXPECT_TRUE(platform.busyUi.mainEnabled);
    EXPECT_TRUE(platform.busyUi.modelessEnabled);
    EXPECT_FALSE(ViewDrawingSuspended());
    EXPECT_EQ(platform.busyUi.waitCursors, 0);
    EXPECT_EQ(platform.StatusText(), "");
    EXPECT_FALSE(platform.busyUi.placement->minimised);
    EXPECT_EQ(LiveErrorGuards(), 0);
}

TEST_F(Guards, NestedGuardsCatchOnlyTheirOwn) {
    std::vector<std::string> trace;
    RunWithLongJumpGuard(
        [&](int) {
            // The inner guard ends this abort, so the outer function goes on to the next statement
            // with 32 still readable.
            RunWithLongJumpGuard([&](int) { AbortOnError(32); }, false, 0);
            trace.push_back("inner returned " + std::to_string(LastErrorNumber()));
            // LoopGuardAbort belongs to another handler, so the guard has to let it through.
            EXPECT_THROW(RunWithLongJumpGuard([](int) { throw LoopGuardAbort{5}; }, false, 0),
                         LoopGuardAbort);
            // This one reaches the outer guard without a box: the only box comes from 32, and the
            // last error ends as -1.
            AbortOperation();
        },
        false, 0);
    EXPECT_EQ(trace, std::vector<std::string>{"inner returned 32"});
    EXPECT_EQ(LastErrorNumber(), -1);
    EXPECT_EQ(Boxes().size(), 1U);
}

TEST_F(Guards, AbortOnErrorWithZeroReturnsZero) {
    EXPECT_EQ(AbortOnError(0), 0);
}

TEST_F(Guards, ClearLayerDeletesTheLayerBeforeTheGuardRuns) {
    RunWithLongJumpGuard([](int) {}, true, 7);
    // The flag alone is not enough: argument 0 deletes nothing, so only layer 7 is recorded.
    RunWithLongJumpGuard([](int) {}, true, 0);
    EXPECT_EQ(board.calls, std::vector<std::string>{"delete layer 7"});
}

TEST_F(Guards, UserAbortRequestsAndKeysAreConsumedOnce) {
    RequestUserAbort();
    EXPECT_TRUE(PollUserAbort());
    // Polling takes the request away, so one request stops one operation and not the next.
    EXPECT_FALSE(PollUserAbort());
    // A pressed abort key counts the same as a request, and it too is used up by the check that
    // throws.
    platform.pump.abortKeys = 1;
    EXPECT_THROW(CheckUserAbort(), USER_CANCEL_EXCEPTION);
    EXPECT_FALSE(PollUserAbort());
    EXPECT_GT(platform.busyUi.cursorRestores, 0);

    WorkingMessage();
    RequestUserAbort();
    EXPECT_TRUE(UserAborted());
    EXPECT_EQ(platform.StatusText(), "Aborted");
    RequestUserAbort();
    EXPECT_THROW(ThrowIfUserAborted(), USER_CANCEL_EXCEPTION);
    // The throw above already used up the request, so nothing is left to cancel.
    EXPECT_FALSE(AbortIfCancelled());
}

TEST_F(Guards, ABusyScopeForgetsAnEarlierAbortRequest) {
    RequestUserAbort();
    {
        // Entering a busy scope drops a pending request, so a stale one cannot stop new work.
        CBusyScope busy(1);
        EXPECT_FALSE(PollUserAbort());
    }
}

TEST_F(Guards, LayerLoopOptionSwitchesSelectionInsideOnOnly) {
    struct Settings : SettingsServices {
        void SetSelectionInside(bool on) override { values.push_back(on); }
        std::vector<bool> values;
    } settings;
    SetSettingsServices(&settings);
    SetLayerLoopOption(1);
    EXPECT_TRUE(LayerLoopOption());
    SetLayerLoopOption(0);
    EXPECT_FALSE(LayerLoopOption());
    // Switching the option off does not touch the setting, so only the one true was recorded.
    EXPECT_EQ(settings.values, std::vector<bool>{true});
    // The settings object is local, so it must be unregistered before it goes out of scope.
    SetSettingsServices(nullptr);
}

// What a guarded function may leave behind: the returned success flag, the boxes, the status text
// and the last error number.
struct GuardedCase {
    const char* name;
    std::function<void()> function;
    bool result;
    std::vector<std::string> boxes;
    std::string status;
    int lastError;
};

TEST_F(Guards, RunGuardedHandlesEachKindOfFailure) {
    // A cancel and a negative answer both show "Aborted", but only the cancel stores -1. A null
    // text is silent, a plain text stores -1, and a numbered exception keeps its number. An empty
    // std::function throws when called, so it is handled like any other failure.
    const std::vector<GuardedCase> cases = {
        {"returns", [] {}, true, {}, "", 0},
        {"user cancel", [] { ThrowUserCancel(); }, false, {}, "Aborted", -1},
        {"negative answer", [] { ThrowDomainError(); }, false, {}, "Aborted", 0},
        {"empty QXT_EXCEPTION", [] { ThrowError(nullptr); }, false, {}, "", 0},
        {"QXT_EXCEPTION", [] { ThrowError("Bad %s", "thing"); }, false, {"Bad thing"}, "", -1},
        {"numbered QXT_EXCEPTION",
         [] { throw QXT_EXCEPTION(32); },
         false,
         {"Error 32:\nNo data"},
         "",
         32},
        {"system error",
         [] { ThrowSystemError(nullptr); },
         false,
         {"System error.\nPlease report to Tessaralon technical support:\n"
          "support@tessaralon.example"},
         "",
         0},
        {"file system",
         [] {
             throw std::filesystem::filesystem_error(
                 "cannot open", std::make_error_code(std::errc::permission_denied));
         },
         false,
         {"filesystem error: cannot open: Permission denied"},
         "",
         0},
        {"out of memory",
         [] { throw std::bad_alloc(); },
         false,
         {"Error 43:\nInsufficient memory"},
         "",
         43},
        {"anything else", [] { throw 42; }, false, {"Unknown exception"}, "", 0},
        {"empty function", nullptr, false, {"bad_function_call"}, "", 0},
    };
    for (const GuardedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so each starts from a clean state; otherwise the 32 of an
        // earlier case would stay as the first positive error.
        SetLastErrorNumber(kErrNone);
        ClearStatusText();
        platform.boxes.shown.clear();
        board.calls.clear();
        EXPECT_EQ(RunGuarded(c.function), c.result);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(platform.StatusText(), c.status);
        EXPECT_EQ(LastErrorNumber(), c.lastError);
    }
}

TEST_F(Guards, AUserCancelCommitsThePartialResult) {
    RunGuarded([] { ThrowUserCancel(); });
    // A cancel keeps finished work: the commit comes first and the two clears follow.
    EXPECT_EQ(board.calls, (std::vector<std::string>{"commit 1 1", "clear 2 0", "clear 3 0"}));
}

TEST_F(Guards, OutOfMemoryIsReportedWithTheSizeOrTheText) {
    // The base class is used directly so that its default handling runs.
    BoardServices defaults;
    // With a size and no text the size is shown, 1024 bytes as 1.00 KBytes; with a text, the text
    // is reported under another code.
    defaults.HandleOutOfMemory({}, 1024);
    SetLastErrorNumber(kErrNone);
    defaults.HandleOutOfMemory("heap exhausted", 0);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{"Error 101:\nInsufficient memory.\nTrying to allocate "
                                        "1.00 KBytes",
                                        "Error 142:\nheap exhausted"}));
}

TEST_F(Guards, ExceptionTexts) {
    // what() gives a fixed text for this type, so the message has to be read through GetText.
    EXPECT_STREQ(QXT_EXCEPTION("text").what(), "Unknown exception");
    EXPECT_EQ(QXT_EXCEPTION("text").GetText(), "text");
    EXPECT_EQ(USER_CANCEL_EXCEPTION().GetText(), "Aborted by user");
    EXPECT_EQ(SystemErrorMessage("Disk %d", 2),
              "System error.\nDisk 2\nPlease report to Tessaralon technical support:\n"
              "support@tessaralon.example");
    HandleExceptionWithPrefix(QXT_EXCEPTION("broken"), "");
    HandleExceptionWithPrefix(QXT_EXCEPTION("broken"), "Reading");
    // An empty text shows no box even with a prefix, so the last text is still that of the call
    // before.
    HandleExceptionWithPrefix(QXT_EXCEPTION(""), "Reading");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"broken", "Reading: broken"}));
    EXPECT_EQ(LastErrorText(), "Reading: broken");
}

} // namespace

} // namespace kv
