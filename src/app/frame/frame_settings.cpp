/*
 * Holds the single settings object, created at the first call.
 */
#include "app/frame/frame_settings.hpp"

namespace kv {

FRAME_COMMAND_SETTINGS& FrameCommandSettings() {
    static FRAME_COMMAND_SETTINGS settings;
    return settings;
}

} // namespace kv
