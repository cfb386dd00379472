#pragma once

namespace kv {

class CAM_SETTINGS;

// Puts back the default of each field that a damaged or foreign file left
// outside its values: the resolution factor, the display-units code and the
// enumerations the import reads. Those are applied or read as they stand.
void ValidateSettings(CAM_SETTINGS& record);

// Makes the record's saved copies the live values: undo memory limit and
// prompt, message level, resolution factor, display units (bound to the
// record's byte, so the live code and the saved copy are one) and the NC
// export block.
void ApplySettings(CAM_SETTINGS& record);

// Copies the live values back into their saved copies before a save.
void CaptureLiveSettings(CAM_SETTINGS& record);

} // namespace kv
