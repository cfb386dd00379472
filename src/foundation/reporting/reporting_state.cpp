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

ReportingState& State() {
    static ReportingState state;
    return state;
}

} // namespace

signed char MessageLevel() {
    return State().messageLevel;
}
void SetMessageLevel(int level) {
    State().messageLevel = static_cast<signed char>(level < -1 ? -1 : (level > 2 ? 2 : level));
}
bool MessagesShown() {
    return State().messageLevel >= 1;
}

int LastErrorNumber() {
    return State().lastErrorNumber;
}
void SetLastErrorNumber(int code) {
    State().lastErrorNumber = code;
}

int LastWarningNumber() {
    return State().lastWarningNumber;
}
void SetLastWarningNumber(int code) {
    State().lastWarningNumber = code;
}

const std::string& LastErrorText() {
    return State().lastErrorText;
}
void SetLastErrorText(std::string text) {
    State().lastErrorText = std::move(text);
}

const std::string& ApplicationTitle() {
    return State().applicationTitle;
}
void SetApplicationTitle(std::string title) {
    State().applicationTitle = std::move(title);
}

void AssertUiThread() {
    static const std::thread::id uiThread = std::this_thread::get_id();
    assert(std::this_thread::get_id() == uiThread && "reporting state touched off the UI thread");
    (void)uiThread;
}

} // namespace kv
