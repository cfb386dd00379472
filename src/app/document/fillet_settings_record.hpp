#pragma once

#include "edit/pads/filleting.hpp"

namespace kv {

class CAM_SETTINGS;

// The filleting settings as the settings record keeps them, and back.
FILLET_SETTINGS FilletSettingsOf(const CAM_SETTINGS& record);
void StoreFilletSettings(CAM_SETTINGS& record, const FILLET_SETTINGS& settings);

// The lowest and highest D-code numbers a fillet D-code may start from.
inline constexpr std::int32_t kLowestFilletDCode = 4;
inline constexpr std::int32_t kHighestFilletDCode = 99999;

} // namespace kv
