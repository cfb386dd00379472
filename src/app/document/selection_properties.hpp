#pragma once

#include <string>

namespace kv {

class Job;

// What the selected elements on visible layers are: their count by kind,
// the layer, D-code and net they share ("<Several>" where they differ), the
// one element's description, their box and size, the font or the summed
// trace and routing-path lengths, and the step-and-repeat grid around them.
// "Visible part of selection contains" when some selected element is not
// shown.
std::string SelectionPropertiesText(Job& job);

// Over the selected polygons on visible layers, each step-and-repeat copy
// counted: the groups, their holes and outline vertices, the summed outline
// perimeter (display units) and area, then, with at least one group, the
// box of all; ", " between the fields.
std::string GetInfoForSelectedPolygons(Job& job);

} // namespace kv
