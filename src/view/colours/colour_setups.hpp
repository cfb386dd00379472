#pragma once

#include <string>

namespace kv::view {

// Whole colour setups (the palette and every layer's colour index) saved and
// restored: as the settings' default, from the factory values and through a
// colours file.

// The layers' colours and the current palette become the settings' default.
void SaveColorsAsDefault();
// The settings' default goes to the layers and the current palette.
void SetColorsToDefault();
// The factory setup becomes the settings' default and goes to the layers.
void RestoreFactoryColors();
// True when the current palette or a layer's colour differs from the setup
// the command would use: the factory one, else the settings' default.
bool ColorSetupDiffers(bool factory);
// Reads the file into the layers and the current palette, or writes the
// current colours to it; false, after the file's own error, when that fails.
bool ColorsSetupFile(bool restore, const std::string& path);

} // namespace kv::view
