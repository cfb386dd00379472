/*
 * Checks how durations are worded and how timers measure them. The recording platform replaces the
 * clocks, so a test moves time forward by adding to nowMs or wallSeconds and never has to wait.
 */
#include "foundation/reporting/timing_texts.hpp"
#include "platform/recording/recording_platform.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

TEST(TimingTexts, DurationTexts) {
    // A larger unit takes over only once its size is exceeded: 60 stays 60sec, 3600 stays 60min,
    // and 7260 leaves 60 seconds after two hours.
    const std::vector<std::pair<unsigned, std::string>> cases = {
        {0, "under 1 sec"},  {1, "1sec"},        {60, "60sec"},           {61, "1min 1sec"},
        {120, "2min"},       {3600, "60min"},    {3661, "1hr 1min 1sec"}, {7260, "2hrs 60sec"},
        {7201, "2hrs 1sec"}, {3601, "1hr 1sec"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(DurationText(seconds), text) << seconds;
    }
}

TEST(TimingTexts, ElapsedTexts) {
    EXPECT_EQ(ElapsedTimeText(0), "");
    EXPECT_EQ(ElapsedTimeText(498), "");
    EXPECT_EQ(ElapsedTimeText(499), " (1sec)");
    EXPECT_EQ(ElapsedTimeText(302000), " (5min 2sec)");
}

TEST(TimingTexts, ClockTimerExpiresStrictlyAfterItsInterval) {
    kv::platform::RecordingPlatform platform;
    CLOCK_TIMER timer;
    timer.Start(std::int64_t{500});
    platform.clock.nowMs += 500;
    EXPECT_FALSE(timer.Expired());
    platform.clock.nowMs += 1;
    EXPECT_TRUE(timer.Expired());
    EXPECT_EQ(timer.ElapsedMs(), 501);
    EXPECT_DOUBLE_EQ(timer.ElapsedSeconds(), 0.501);
    // A floating-point interval counts seconds, an integer one milliseconds. Starting again also
    // resets the elapsed time, so 61500 ms below reads as 1min 2sec.
    timer.Start(1.5);
    platform.clock.nowMs += 1500;
    EXPECT_FALSE(timer.Expired());
    platform.clock.nowMs += 60000;
    EXPECT_EQ(timer.ElapsedText(), "1min 2sec");
}

TEST(TimingTexts, TimedScopeReportsItsDuration) {
    kv::platform::RecordingPlatform platform;
    std::vector<std::string> reports;
    {
        TIMED_SCOPE scope([&](const std::string& text) { reports.push_back(text); }, "Fill");
        platform.clock.wallSeconds += 65;
    }
    // The report is made when the scope object is destroyed, hence the inner block.
    EXPECT_EQ(reports, std::vector<std::string>{"Fill in 1min 5sec"});
}

} // namespace

} // namespace kv
