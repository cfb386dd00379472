/*
 * Carries the Scale command's values between runs, in three places: factors and fixed point in the
 * remembered options, the D-code switch in the CAM settings, the destination range in the D-code
 * editor's state. The two functions mirror each other, so a value added to one needs its
 * counterpart in the other. The cursor is not kept.
 */
#include "edit/resize/scale_options.hpp"

#include "edit/remembered_options.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "layers/dcodes/dcode_editor_state.hpp"

namespace kv {

SCALE_REQUEST RememberedScaleRequest(lPOINT cursor) {
    const REMEMBERED_OPTIONS& remembered = RememberedOptions();
    // The remainder keeps the stored byte within the three locations before the cast: 4, for
    // example, becomes 1, the cursor.
    return {.x = remembered.scaleX,
            .y = remembered.scaleY,
            .scaleDCodes = (CamSettings().Get(settings::kScaleOptions) & kScaleDCodesBit) != 0,
            .location = static_cast<ScaleLocation>(remembered.scaleLocation % 3),
            .cursor = cursor,
            .range = DCodeEditorState().options.range};
}

void RememberScaleRequest(const SCALE_REQUEST& request) {
    REMEMBERED_OPTIONS& remembered = RememberedOptions();
    remembered.scaleX = request.x;
    remembered.scaleY = request.y;
    remembered.scaleLocation = static_cast<std::uint8_t>(request.location);
    const std::uint8_t options = CamSettings().Get(settings::kScaleOptions);
    // Only the scale-D-codes bit is touched, as the setting's other bits must survive: 0x05
    // becomes 0x07 when it is switched on, and 0x07 goes back to 0x05 when it is switched off.
    CamSettings().Set(settings::kScaleOptions,
                      static_cast<std::uint8_t>(request.scaleDCodes ? options | kScaleDCodesBit
                                                                    : options & ~kScaleDCodesBit));
    DCodeEditorState().options.range = request.range;
}

} // namespace kv
