#pragma once

#include "job/settings/settings_fields.hpp"

#include <cstdint>

namespace kv::view {

// The view option byte of the settings record and the bits the overlays and
// the view commands read; bit 0x04 is the zoom mark.
inline constexpr SETTINGS_FIELD<std::uint8_t> kViewOptions{0x064};
inline constexpr std::uint8_t kGridShown = 0x01;
inline constexpr std::uint8_t kFrameVisible = 0x02;
inline constexpr std::uint8_t kGridFixedInterval = 0x08;
inline constexpr std::uint8_t kGridAnchored = 0x10;
// "Board layer number 0 is always on": layer steps keep those layers shown.
inline constexpr std::uint8_t kBoardLayerZeroOn = 0x20;
inline constexpr std::uint8_t kFullScreenCursor = 0x80;

bool ViewOption(std::uint8_t bit);
void SetViewOption(std::uint8_t bit, bool on);
// The new state of the bit.
bool FlipViewOption(std::uint8_t bit);

// "To Show All" always includes (0, 0): on unless the settings' inverted bit
// is set.
bool ShowAllIncludesOrigin();
void SetShowAllIncludesOrigin(bool on);

// "When inserting, chamfer will be an arc": a new chamfer starts as an arc;
// kept for the run, not stored.
bool ChamferAsArcOption();
void SetChamferAsArcOption(bool on);

// "Ort&hogonal Stretch Only": the stretch tools drag a trace's end along the
// horizontal, vertical and diagonal directions only; a settings byte.
inline constexpr SETTINGS_FIELD<std::uint8_t> kOrthogonalStretch{0x54C};
bool OrthogonalStretchOption();
void SetOrthogonalStretchOption(bool on);

// "Crosshair cursor follows mouse cursor": kept for the run, not stored.
bool CrosshairFollowsMouseOption();
void SetCrosshairFollowsMouseOption(bool on);

// "Info To Clipboard When Selecting": kept for the run, not stored.
bool InfoToClipboardOption();
void SetInfoToClipboardOption(bool on);

// "Only One Tool Can Be Active": zoom and the other viewing tools end the
// tool they interrupt instead of keeping it; kept for the run, not stored.
bool OnlyOneToolOption();
void SetOnlyOneToolOption(bool on);

// "Pan image when cursor is moved into margins (via arrow keys)": an arrow
// step past the window centres the view on the new point; kept for the run,
// not stored.
bool PanIntoMarginsOption();
void SetPanIntoMarginsOption(bool on);

} // namespace kv::view
