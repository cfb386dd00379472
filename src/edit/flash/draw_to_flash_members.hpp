#pragma once

namespace kv {

class DispatchTable;

// ConvertDrawnPads and ConvertStandaloneDrawnPads: the pads converted, or -1
// after error 136 (error 18 for the D code) for an argument out of range,
// before anything is recorded or changed.
void BindDrawToFlashMembers(DispatchTable& table);

} // namespace kv
