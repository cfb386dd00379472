#pragma once

#include "foundation/text/format.hpp"

#include <cstdint>
#include <string>

namespace kv {

// Receives a progress text; false asks the operation to stop.
using ProgressTextFunction = bool (*)(const std::string& text);

// Accepts every text and shows nothing.
bool NullProgressText(const std::string& text);
// The status-bar text function: an abort check, then the text as a working text.
bool DefaultProgressText(const std::string& text);

// The installed sink of progress texts. Reporters stack: each remembers the
// one it replaced and puts it back when it ends.
struct PROGRESS_REPORTER {
    explicit PROGRESS_REPORTER(ProgressTextFunction function = nullptr);
    ~PROGRESS_REPORTER();
    PROGRESS_REPORTER(const PROGRESS_REPORTER&) = delete;
    PROGRESS_REPORTER& operator=(const PROGRESS_REPORTER&) = delete;

    ProgressTextFunction function;
    std::int64_t startMs;
    int counters[5] = {};
    std::string prefix;
    std::string suffix;
    PROGRESS_REPORTER* previous;
};

PROGRESS_REPORTER* CurrentProgressReporter();

// The prefix, then " (text)" or, when the prefix ends in a blank, the text;
// then the suffix.
std::string ComposeProgressText(const PROGRESS_REPORTER& reporter, const char* text);

void SetProgressPrefixText(const std::string& prefix);
// Sets the text shown after every progress text, and shows it.
void SetProgressSuffixText(const std::string& suffix);
template <typename... A>
void SetProgressPrefix(const char* format, const A&... args) {
    SetProgressPrefixText(FormatString(format, args...));
}
bool ProgressTextV(const char* format, FormatArgs args);
template <typename... A>
bool ProgressText(const char* format, const A&... args) {
    return ProgressTextV(format, PackFormatArgs(args...));
}
// The composed text to a reporter that shows something; false when none does.
bool ProgressWindowText(const std::string& text);
// For inner loops, under a reporter that shows something: the text once per
// progress interval, and at every call CheckProgressAbort.
void ProgressSubText(const char* text);
void ShowProgressCount(int count);
// For inner loops with nothing to show: CheckUserAbort under a reporter that
// shows something (a long operation the user watches), nothing otherwise.
// While no key is waiting it costs a clock read.
void CheckProgressAbort();
std::string ProgressElapsedText();
void RestartProgressClock();
bool CallProgressFunction(const std::string& text);

// Sets the interval to the seconds (when nonzero) and restarts it; returns now.
std::int64_t SetProgressInterval(int seconds);
bool ProgressIntervalElapsed();

} // namespace kv
