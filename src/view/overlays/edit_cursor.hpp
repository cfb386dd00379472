#pragma once

namespace kv::view {

// The editing tools' overlay drawn on the view: its lines and measuring
// label XORed on the overlay target, drawn again after every paint and
// following the crosshair. The view window installs it while it lives.
void InstallEditCursor();
void RemoveEditCursor();

} // namespace kv::view
