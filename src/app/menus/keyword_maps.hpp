#pragma once

#include "foundation/layer_types.hpp"

#include <unordered_map>

namespace kv {

// The D-code editor's Shape menu: aperture shape kinds and their command ids,
// each map the exact inverse of the other. Kinds 7 and 10 have no command;
// the commands' texts are in the string table.
struct ShapeKindCommandMaps {
    std::unordered_map<int, int> commandOfKind;
    std::unordered_map<int, int> kindOfCommand;
};
ShapeKindCommandMaps MakeShapeKindCommandMaps();

} // namespace kv
