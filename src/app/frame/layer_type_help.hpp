#pragma once

#include <string>
#include <vector>

namespace kv {

// Every layer type's code, in type order.
std::vector<std::string> LayerTypeCodes();
// The type codes listed by group (drill, via, rout, plane, the others), one
// line per group: the help of the layer-type choice.
std::string LayerTypeHelpText();

} // namespace kv
