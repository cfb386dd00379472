#pragma once

#include "foundation/containers/small_int_set.hpp"

namespace kv {

// What a layer deletion removes; the values are the ones scripts and the
// menus' commands map to.
enum class LayerDeleteKind : int { Flashes = 0, Draws = 1, Polygons = 3, All = 8 };

// The menus' and the layers list's delete commands.
enum LayerDeleteCommand : int {
    kCmdDeleteLayerAll = 33066,
    kCmdDeleteLayerTraces = 33109,
    kCmdDeleteLayerPads = 33110,
    kCmdDeleteLayerPolygons = 33220,
};

// The elements of that kind (draws take arcs too) in both banks of every
// layer of the set, with undo; the number deleted. Unless names are kept, a
// layer left without data loses its name. report writes the count to the
// status line.
int DeleteLayerElementsOfKind(const SET_OF_SMALL_INTS& layers, LayerDeleteKind kind, bool keepNames,
                              bool report);
// Every element of one layer, with undo, its name kept; the number deleted.
int DeleteLayerElements(int layer);

LayerDeleteKind DeleteKindOfCommand(int command);
// The script word of the command's kind: "All", "Traces", "Pads", "Polygons".
const char* DeleteCommandWord(int command);
// The command's kind on one layer, recorded as LayerDelete.
int DeleteLayerByCommand(int layer, int command, bool keepNames, bool report);
// The menus' commands on the current layer, in one undo step.
int DeleteCurrentLayerCommand(int command, bool keepNames);

// Every element of the set, quietly.
int DeleteLayerSetContents(const SET_OF_SMALL_INTS& layers, bool keepNames);
int DeleteLayerKeepName(int layer);
// Every element and the name, recorded; the status says which layer.
int DeleteLayerCompletely(int layer);

} // namespace kv
