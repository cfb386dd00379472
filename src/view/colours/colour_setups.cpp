/*
 * Moves whole colour setups between the layers, the settings, the factory values and a file. Each
 * command loads a COLOR_SETUP from one place and applies it to another, so no colours are copied
 * directly. Changes to the layers go through one helper, which tells the document about them.
 */
#include "view/colours/colour_setups.hpp"

#include "board/store/document_services.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "view/colours/colors_file.hpp"
#include "view/colours/layer_colors.hpp"

#include <algorithm>

namespace kv::view {

namespace {

COLOR_SETUP LoadedSetup(int source) {
    COLOR_SETUP setup;
    setup.Load(source);
    return setup;
}

void ApplyToLayers(COLOR_SETUP& setup) {
    // Apply tells whether a layer or the palette really changed, so setting the same colours again
    // sends no notification, and many changed layers send just one.
    if (setup.Apply(kColorsToLayers)) {
        DocumentService().NotifyJobChanged(true, true);
    }
}

} // namespace

void SaveColorsAsDefault() {
    LoadedSetup(kColorsOfLayers).Apply(kColorsToSettings);
    InfoBox("Current color settings saved as default");
}

void SetColorsToDefault() {
    COLOR_SETUP setup = LoadedSetup(kColorsSettings);
    ApplyToLayers(setup);
}

void RestoreFactoryColors() {
    LoadedSetup(kColorsFactory).Apply(kColorsToSettings);
    // Reads back the settings written above, so the order of the two steps matters.
    SetColorsToDefault();
}

bool ColorSetupDiffers(bool factory) {
    const COLOR_SETUP current = LoadedSetup(kColorsOfLayers);
    const COLOR_SETUP other = LoadedSetup(factory ? kColorsFactory : kColorsSettings);
    // Entry 0 of the maps is the status byte, not a layer.
    return current.palette != other.palette ||
           !std::equal(current.layerMap.begin() + 1, current.layerMap.end(),
                       other.layerMap.begin() + 1);
}

bool ColorsSetupFile(bool restore, const std::string& path) {
    // Recorded before the file is touched, so a command that then fails is in the macro too.
    FileService().RecordMacroStatementCode(kMacroColorsSetup, {restore, path});
    if (restore) {
        COLOR_SETUP setup;
        // A failed read may have filled part of the setup; returning here keeps that part away
        // from the layers.
        if (!ReadDefaultColorsFile(setup, path)) {
            return false;
        }
        ApplyToLayers(setup);
    } else if (!WriteDefaultColorsFile(LoadedSetup(kColorsOfLayers), path)) {
        return false;
    }
    InfoBox("Current color settings %s:\n'%s'", restore ? "restored from" : "saved to", path);
    return true;
}

} // namespace kv::view
