#pragma once

#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <cstdint>

namespace kv {

// Bits of the settings' import options.
inline constexpr std::uint8_t kDiscardPathsOption = 0x08;
inline constexpr std::uint8_t kFollowImportFolderOption = 0x20;

inline bool ImportOption(std::uint8_t bit) {
    return (CamSettings().Get(settings::kImportOptions) & bit) != 0;
}

} // namespace kv
