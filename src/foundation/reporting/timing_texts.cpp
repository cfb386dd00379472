/*
 * Measures spans of time and words them for messages. CLOCK_TIMER counts milliseconds from its
 * last Start and can be read repeatedly, whereas TIMED_SCOPE takes whole wall-clock seconds and
 * reports once, on destruction. Both word their result through DurationText, which leaves out
 * parts that are zero.
 */
#include "foundation/reporting/timing_texts.hpp"

#include "foundation/numbers/numeric.hpp"
#include "foundation/text/format.hpp"
#include "platform/platform.hpp"

namespace kv {

namespace {

// The added millisecond tips values just below a half: 1499 ms is rounded as 1.5 s.
unsigned MillisecondsToSeconds(std::int64_t ms) {
    return static_cast<unsigned>(RoundToInt(static_cast<double>(ms + 1) / 1000.0));
}

void AppendPart(std::string& text, unsigned value, const char* unit) {
    if (!text.empty()) {
        text += ' ';
    }
    text += FormatString("%u", value) + unit;
}

} // namespace

std::string DurationText(unsigned seconds) {
    if (seconds == 0) {
        return "under 1 sec";
    }
    std::string text;
    unsigned s = seconds;
    // Both comparisons are strict, so an exact limit stays in the smaller unit: 3600 gives "60min"
    // and 60 gives "60sec", while 3661 gives "1hr 1min 1sec".
    if (s > 3600) {
        const unsigned hours = s / 3600;
        text = hours == 1 ? std::string("1hr") : FormatString("%dhrs", hours);
        s %= 3600;
    }
    if (s > 60) {
        AppendPart(text, s / 60, "min");
        s %= 60;
    }
    if (s != 0) {
        AppendPart(text, s, "sec");
    }
    return text;
}

std::string ElapsedTimeText(unsigned milliseconds) {
    const std::string duration = DurationText(MillisecondsToSeconds(milliseconds));
    // Only "under 1 sec" starts with a letter, so this test drops durations that round to zero
    // seconds.
    if (duration.empty() || duration[0] < '0' || duration[0] > '9') {
        return {};
    }
    return " (" + duration + ")";
}

// Leaves the interval as it was, so a timer can be restarted for another round of the same length.
void CLOCK_TIMER::Start() {
    start_ = kv::platform::Clock().NowMs();
}

// A plain int argument is ambiguous between this overload and the double one; pass std::int64_t
// for milliseconds or double for seconds.
void CLOCK_TIMER::Start(std::int64_t intervalMs) {
    interval_ = intervalMs;
    start_ = kv::platform::Clock().NowMs();
}

void CLOCK_TIMER::Start(double intervalSeconds) {
    interval_ = RoundToInt(intervalSeconds * 1000.0);
    start_ = kv::platform::Clock().NowMs();
}

std::int64_t CLOCK_TIMER::ElapsedMs() const {
    return kv::platform::Clock().NowMs() - start_;
}

double CLOCK_TIMER::ElapsedSeconds() const {
    return static_cast<double>(ElapsedMs()) / 1000.0;
}

std::string CLOCK_TIMER::ElapsedText() const {
    return DurationText(MillisecondsToSeconds(ElapsedMs()));
}

bool CLOCK_TIMER::Expired() const {
    return ElapsedMs() > interval_;
}

TIMED_SCOPE::TIMED_SCOPE(std::function<void(const std::string&)> report, std::string name)
    : name_(std::move(name)), start_(kv::platform::Clock().WallSeconds()),
      report_(std::move(report)) {}

// The callback must not throw: an exception leaving a destructor ends the program. An empty
// callback means no report.
TIMED_SCOPE::~TIMED_SCOPE() {
    const std::int64_t elapsed = kv::platform::Clock().WallSeconds() - start_;
    if (report_) {
        report_(name_ + " in " + DurationText(static_cast<unsigned>(elapsed)));
    }
}

} // namespace kv
