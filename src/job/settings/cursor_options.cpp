/*
 * Reads and changes the cursor options inside a CAM_SETTINGS record passed by the caller. The two
 * switches are bits of one shared byte, reached through CursorBit and SetCursorBit, while the snap
 * tolerance has a field of its own.
 */
#include "job/settings/cursor_options.hpp"

#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

namespace kv {

namespace {

bool CursorBit(const CAM_SETTINGS& settings, std::uint8_t bit) {
    return (settings.Get(settings::kGerberAutoFeatures) & bit) != 0;
}

void SetCursorBit(CAM_SETTINGS& settings, std::uint8_t bit, bool on) {
    // The byte is read first so that its other bits survive the write. With byte 5 and bit 4,
    // switching off stores 1 and switching on stores 5 again.
    const std::uint8_t byte = settings.Get(settings::kGerberAutoFeatures);
    settings.Set(settings::kGerberAutoFeatures,
                 static_cast<std::uint8_t>(on ? byte | bit : byte & ~bit));
}

} // namespace

bool AlignAtEndpoints(const CAM_SETTINGS& settings) {
    return CursorBit(settings, settings::kAlignAtEndpointsBit);
}

void SetAlignAtEndpoints(CAM_SETTINGS& settings, bool on) {
    SetCursorBit(settings, settings::kAlignAtEndpointsBit, on);
}

bool AutoSnapToElement(const CAM_SETTINGS& settings) {
    return CursorBit(settings, settings::kAutoSnapBit);
}

void SetAutoSnapToElement(CAM_SETTINGS& settings, bool on) {
    SetCursorBit(settings, settings::kAutoSnapBit, on);
}

std::int32_t SnapTolerance(const CAM_SETTINGS& settings) {
    return settings.Get(settings::kSnapTolerance);
}

void SetSnapTolerance(CAM_SETTINGS& settings, std::int32_t tolerance) {
    settings.Set(settings::kSnapTolerance, tolerance);
}

} // namespace kv
