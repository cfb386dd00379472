#pragma once

namespace kv {

class DispatchTable;

// VentPolygons, VentSetupStarburst, VentSetupHatch and VentSetup: a value out
// of range reports error 136 naming it (error 18 for the D code) and changes
// nothing.
void BindVentMembers(DispatchTable& table);

} // namespace kv
