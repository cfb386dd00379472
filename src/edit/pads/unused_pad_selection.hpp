#pragma once

namespace kv {

// Narrows the selection to its unused pads: the selected flashes whose island
// of the united selected elements of their board layer holds nothing but
// paint pads of positive layers (no trace, arc, polygon or path, no pad of a
// negative layer). Board layers that are switched on and hold elements are
// visited; the pads of the others end up deselected. The number of pads
// selected, or -1 when the user declined or the outline pass failed (the
// selection is then as it was).
int SelectUnusedPads();

} // namespace kv
