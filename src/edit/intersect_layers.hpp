#pragma once

namespace kv {

// Replaces everything in layer a by the area that layers a and b have in
// common, as selected polygon elements, in one undo step: the outline sets of
// both (scratch cut, a negative layer made positive) intersected group by
// group where their boxes meet. False for a = b ("Layer numbers to intersect
// must be distinct"), when either layer gives no area ("There is no data to
// intersect") or when the command failed; the board then keeps its elements.
bool IntersectLayers(int a, int b);

// The automation method IntersectLayers: error 158 and false for a layer
// number outside 1..255.
bool AutomationIntersectLayers(int a, int b);

} // namespace kv
