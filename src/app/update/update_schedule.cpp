/*
 * Keeps the update mode in the CAM settings and works out from day numbers whether a check is due.
 */
#include "app/update/update_schedule.hpp"

#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "platform/platform.hpp"

namespace kv {

UpdateMode GetUpdateMode() {
    return static_cast<UpdateMode>(CamSettings().Get(settings::kUpdateMode));
}

void SetUpdateMode(UpdateMode mode) {
    CamSettings().Set(settings::kUpdateMode, static_cast<std::uint8_t>(mode));
}

int UpdatePeriodDays(UpdateMode mode) {
    return mode == UpdateMode::kMonthly ? 30 : 7;
}

bool IsUpdateCheckDue(std::int64_t lastDay, std::int64_t today, int periodDays) {
    // With a period of 30 and a last day of 20000, the check is due from day 20030 on.
    return lastDay == 0 || today < lastDay || lastDay + periodDays <= today;
}

std::int64_t TodayInDays() {
    return platform::Clock().WallSeconds() / 86400;
}

} // namespace kv
