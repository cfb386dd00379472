/*
 * Passes the texts of long operations to the current reporter and lets the user stop them.
 * Reporters form a stack through their previous pointers, and the top one, the interval and the
 * last tick live in a state per thread, except that the UI thread uses the static one.
 * ProgressSubText and ShowProgressCount limit their texts by time but test for an abort on every
 * call under a showing reporter. The other text functions call the reporter at once.
 */
#include "foundation/reporting/progress.hpp"

#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/reporting/timing_texts.hpp"
#include "platform/platform.hpp"

#include <cassert>

namespace kv {

namespace {

struct ProgressState {
    PROGRESS_REPORTER* current = nullptr;
    std::int64_t intervalMs = 2000;
    std::int64_t lastTickMs = 0;
};

// The UI thread's progress is the one shown; a worker has a state of its own,
// so that the engine's progress calls on it show nothing and never poll the
// user's abort, which only the UI thread may.
ProgressState& ProgressData() {
    static ProgressState state;
    // A reporter must end on the thread that made it, since its destructor restores the state of
    // the calling thread.
    if (!IsUiThread()) {
        thread_local ProgressState workerState;
        return workerState;
    }
    return state;
}

std::int64_t Now() {
    return kv::platform::Clock().NowMs();
}

// The installed reporter when it shows something.
PROGRESS_REPORTER* ShowingReporter() {
    PROGRESS_REPORTER* r = ProgressData().current;
    // The address of NullProgressText serves as the mark of a reporter that shows nothing.
    return r != nullptr && r->function != NullProgressText ? r : nullptr;
}

} // namespace

bool NullProgressText(const std::string&) {
    return true;
}

bool DefaultProgressText(const std::string& text) {
    CheckUserAbort();
    MessageOfKindText(-1, text, kv::platform::BoxIcon::None);
    return true;
}

PROGRESS_REPORTER::PROGRESS_REPORTER(ProgressTextFunction f)
    : function(f != nullptr ? f : NullProgressText), startMs(0), previous(ProgressData().current) {
    // Only the outermost reporter sets the two-second interval. A nested one keeps the running
    // interval and tick, so short inner phases do not keep postponing the next text.
    if (previous == nullptr) {
        SetProgressInterval(2);
    }
    startMs = Now();
    ProgressData().current = this;
}

PROGRESS_REPORTER::~PROGRESS_REPORTER() {
    // Reporters must end in reverse order of creation, or current would be left pointing at one
    // that is gone.
    ProgressData().current = previous;
}

PROGRESS_REPORTER* CurrentProgressReporter() {
    return ProgressData().current;
}

// With text "5" and no suffix, the prefix "Loading" gives "Loading (5)" and "Loading " gives
// "Loading 5". A null text leaves just the prefix and the suffix.
std::string ComposeProgressText(const PROGRESS_REPORTER& reporter, const char* text) {
    std::string out;
    if (!reporter.prefix.empty()) {
        out = reporter.prefix;
        if (text != nullptr) {
            out +=
                reporter.prefix.back() == ' ' ? std::string(text) : " (" + std::string(text) + ")";
        }
    } else if (text != nullptr) {
        out = text;
    }
    return out + reporter.suffix;
}

void SetProgressPrefixText(const std::string& prefix) {
    if (PROGRESS_REPORTER* r = ProgressData().current) {
        r->prefix = prefix;
        r->function(prefix);
    }
}

void SetProgressSuffixText(const std::string& suffix) {
    if (PROGRESS_REPORTER* r = ProgressData().current) {
        r->suffix = suffix;
        r->function(ComposeProgressText(*r, nullptr));
    }
}

bool ProgressTextV(const char* format, FormatArgs args) {
    PROGRESS_REPORTER* r = ProgressData().current;
    if (r == nullptr) {
        return false;
    }
    // The text goes out without prefix and suffix, and the function's answer is dropped: true
    // means only that a reporter is installed.
    r->function(FormatStringV(format, args));
    return true;
}

bool ProgressWindowText(const std::string& text) {
    PROGRESS_REPORTER* r = ProgressData().current;
    // False for a silent reporter lets WorkingStatusText fall back to the status bar.
    if (r == nullptr || r->function == NullProgressText) {
        return false;
    }
    r->function(ComposeProgressText(*r, text.c_str()));
    return true;
}

namespace {

// A text function's false (the progress window's Cancel it noticed) ends
// the loop as the abort test does.
void ShowSubText(PROGRESS_REPORTER& reporter, const char* text) {
    if (!reporter.function(ComposeProgressText(reporter, text))) {
        ThrowUserCancel();
    }
}

} // namespace

// Each call ends with the abort test, so that an inner loop stops soon after
// the user asks.
void ProgressSubText(const char* text) {
    if (PROGRESS_REPORTER* r = ShowingReporter()) {
        // The test also restarts the interval when it succeeds, so call it only when a text will
        // follow.
        if (ProgressIntervalElapsed()) {
            ShowSubText(*r, text);
        }
        CheckUserAbort();
    }
}

void ShowProgressCount(int count) {
    if (PROGRESS_REPORTER* r = ShowingReporter()) {
        // Shares its tick with ProgressSubText, so a loop that uses both shows one text per
        // interval between them. The count is formatted only when it is due.
        if (ProgressIntervalElapsed()) {
            ShowSubText(*r, FormatString("%d", count).c_str());
        }
        CheckUserAbort();
    }
}

void CheckProgressAbort() {
    if (ShowingReporter() != nullptr) {
        CheckUserAbort();
    }
}

std::string ProgressElapsedText() {
    const PROGRESS_REPORTER* r = ProgressData().current;
    const std::int64_t elapsed = r != nullptr ? Now() - r->startMs : 0;
    return ElapsedTimeText(static_cast<unsigned>(elapsed));
}

void RestartProgressClock() {
    if (PROGRESS_REPORTER* r = ProgressData().current) {
        // Moves only the start of the elapsed time; the tick that spaces the texts stays as it
        // was.
        r->startMs = Now();
    }
}

bool CallProgressFunction(const std::string& text) {
    PROGRESS_REPORTER* r = ProgressData().current;
    // Where asserts are compiled out, a missing reporter gives false, the same answer as a request
    // to stop.
    assert(r != nullptr && "no progress reporter installed");
    return r != nullptr && r->function(text);
}

std::int64_t SetProgressInterval(int seconds) {
    // Zero keeps the current interval and just restarts the wait.
    if (seconds != 0) {
        ProgressData().intervalMs = static_cast<std::int64_t>(seconds) * 1000;
    }
    ProgressData().lastTickMs = Now();
    return ProgressData().lastTickMs;
}

bool ProgressIntervalElapsed() {
    const std::int64_t now = Now();
    // The interval must be exceeded, not just reached: with 2000 ms and a tick at 10000, a call at
    // 12000 gives false and one at 12001 gives true and becomes the new tick.
    if (now - ProgressData().lastTickMs <= ProgressData().intervalMs) {
        return false;
    }
    ProgressData().lastTickMs = now;
    return true;
}

} // namespace kv
