/*
 * Holds the view's on/off options in two places: some are bits or bytes of the settings record,
 * read afresh at each query, the others are plain flags in this file that start as false in each
 * run.
 */
#include "view/navigation/view_options.hpp"

#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

namespace kv::view {

namespace {

bool chamferAsArc = false;
bool crosshairFollowsMouse = false;
bool infoToClipboard = false;
bool onlyOneTool = false;
bool panIntoMargins = false;

} // namespace

bool ViewOption(std::uint8_t bit) {
    return (CamSettings().Get(kViewOptions) & bit) != 0;
}

// Reads the whole byte and writes it back with one bit changed, so the other options keep their
// state: clearing 0x02 in 0x83 leaves 0x81. The cast is needed because the bit operators work on
// int.
void SetViewOption(std::uint8_t bit, bool on) {
    const std::uint8_t options = CamSettings().Get(kViewOptions);
    CamSettings().Set(kViewOptions, static_cast<std::uint8_t>(on ? options | bit : options & ~bit));
}

bool FlipViewOption(std::uint8_t bit) {
    SetViewOption(bit, !ViewOption(bit));
    return ViewOption(bit);
}

bool ShowAllIncludesOrigin() {
    // The stored bit means exclusion, so a clear bit reads as on, and the setter below clears it
    // to switch the option on.
    return (CamSettings().Get(settings::kImportOptions) & settings::kShowAllExcludesOriginBit) == 0;
}

void SetShowAllIncludesOrigin(bool on) {
    const std::uint8_t bits = CamSettings().Get(settings::kImportOptions);
    CamSettings().Set(settings::kImportOptions,
                      static_cast<std::uint8_t>(on ? bits & ~settings::kShowAllExcludesOriginBit
                                                   : bits | settings::kShowAllExcludesOriginBit));
}

bool ChamferAsArcOption() {
    return chamferAsArc;
}

void SetChamferAsArcOption(bool on) {
    chamferAsArc = on;
}

bool OrthogonalStretchOption() {
    // Any value but 0 counts as on, while the setter writes just 1 or 0.
    return CamSettings().Get(kOrthogonalStretch) != 0;
}

void SetOrthogonalStretchOption(bool on) {
    CamSettings().Set(kOrthogonalStretch, static_cast<std::uint8_t>(on ? 1 : 0));
}

bool CrosshairFollowsMouseOption() {
    return crosshairFollowsMouse;
}

void SetCrosshairFollowsMouseOption(bool on) {
    crosshairFollowsMouse = on;
}

bool InfoToClipboardOption() {
    return infoToClipboard;
}

void SetInfoToClipboardOption(bool on) {
    infoToClipboard = on;
}

bool OnlyOneToolOption() {
    return onlyOneTool;
}

void SetOnlyOneToolOption(bool on) {
    onlyOneTool = on;
}

bool PanIntoMarginsOption() {
    return panIntoMargins;
}

void SetPanIntoMarginsOption(bool on) {
    panIntoMargins = on;
}

} // namespace kv::view
