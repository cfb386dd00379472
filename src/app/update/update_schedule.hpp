#pragma once

#include <cstdint>

namespace kv {

// How often the program asks for a newer version (the settings record's
// byte; other values count as weekly).
enum class UpdateMode : std::uint8_t {
    kMonthly = 0,
    kWeekly = 1,
    kNever = 2,
};

UpdateMode GetUpdateMode();
void SetUpdateMode(UpdateMode mode);

// 30 days for monthly, 7 for any other mode.
int UpdatePeriodDays(UpdateMode mode);
// Whether the periodic check asks the service: never asked (0), a last day
// in the future (the clock was set back), or the period gone by.
bool IsUpdateCheckDue(std::int64_t lastDay, std::int64_t today, int periodDays);
// Whole days since 1970-01-01 of the installed clock.
std::int64_t TodayInDays();

} // namespace kv
