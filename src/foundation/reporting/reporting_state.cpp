/*
 * Keeps a single record of the message level, the last error and warning, and the box caption,
 * which the free functions below read and write. Nothing is locked, so callers keep to one thread;
 * AssertUiThread checks that in debug builds. The thread counted as the UI thread is the one that
 * first asks for its id, which happens during static initialisation.
 */
#include "foundation/reporting/reporting_state.hpp"

#include <cassert>
#include <thread>

namespace kv {

namespace {

struct ReportingState {
    signed char messageLevel = 1;
    int lastErrorNumber = 0;
    int lastWarningNumber = 0;
    std::string lastErrorText;
    std::string applicationTitle = "Kelvarine";
};

// Built on first use, so an accessor called from another file's static initialisation still finds
// its defaults in place.
ReportingState& ReportingData() {
    static ReportingState state;
    return state;
}

std::thread::id UiThread() {
    static const std::thread::id id = std::this_thread::get_id();
    return id;
}

// Taken during static initialisation, so that a worker that asserts first
// cannot pass for the UI thread.
[[maybe_unused]] const std::thread::id g_uiThreadAtStart = UiThread();

} // namespace

signed char MessageLevel() {
    return ReportingData().messageLevel;
}
// Clamps to -1 to 2 before narrowing: 7 is stored as 2 and -5 as -1, while 300 cannot wrap round
// to some other level.
void SetMessageLevel(int level) {
    ReportingData().messageLevel =
        static_cast<signed char>(level < -1 ? -1 : (level > 2 ? 2 : level));
}
bool MessagesShown() {
    return ReportingData().messageLevel >= 1;
}

int LastErrorNumber() {
    return ReportingData().lastErrorNumber;
}
// Overwrites without looking at the old value, so a caller that wants the first code kept has to
// test for it beforehand.
void SetLastErrorNumber(int code) {
    ReportingData().lastErrorNumber = code;
}

int LastWarningNumber() {
    return ReportingData().lastWarningNumber;
}
void SetLastWarningNumber(int code) {
    ReportingData().lastWarningNumber = code;
}

// The reference is to the live text: the next SetLastErrorText changes what it shows, so copy it
// to keep it.
const std::string& LastErrorText() {
    return ReportingData().lastErrorText;
}
void SetLastErrorText(std::string text) {
    ReportingData().lastErrorText = std::move(text);
}

const std::string& ApplicationTitle() {
    return ReportingData().applicationTitle;
}
void SetApplicationTitle(std::string title) {
    ReportingData().applicationTitle = std::move(title);
}

void AssertUiThread() {
    assert(IsUiThread() && "called off the UI thread");
}

bool IsUiThread() {
    return std::this_thread::get_id() == UiThread();
}

} // namespace kv
