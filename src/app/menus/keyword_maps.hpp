#pragma once

#include <map>
#include <string>
#include <unordered_map>

namespace kv {

// Layer-type keywords of layer files and automation to layer types, walked
// in text order (BoardOutline first, Via last).
using LayerTypeKeywordMap = std::map<std::string, int>;
LayerTypeKeywordMap MakeLayerTypeKeywordMap();

// The D-code editor's Shape menu: aperture shape kinds and their command ids,
// each map the exact inverse of the other. Kinds 7 and 10 have no command;
// the commands' texts are in the string table.
struct ShapeKindCommandMaps {
    std::unordered_map<int, int> commandOfKind;
    std::unordered_map<int, int> kindOfCommand;
};
ShapeKindCommandMaps MakeShapeKindCommandMaps();

} // namespace kv
