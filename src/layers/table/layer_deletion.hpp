#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <optional>
#include <string_view>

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
// The command on the layer as one undo step, the job's data changed and the
// view redrawn.
int DeleteLayerInUndoStep(int layer, int command, bool keepNames);
// The menus' commands on the current layer.
int DeleteCurrentLayerCommand(int command, bool keepNames);
// The script's word by its first letters, without case: "PA..." pads, any
// other "P..." polygons, "T..." traces, anything else all; nothing for an
// empty word.
std::optional<int> DeleteCommandOfWord(std::string_view what);
// The script member: nothing for an empty word or a layer outside 1..255.
void AutomationLayerDelete(int layer, std::string_view what, bool keepNames);

// Every element of the set, quietly.
int DeleteLayerSetContents(const SET_OF_SMALL_INTS& layers, bool keepNames);
int DeleteLayerKeepName(int layer);
// Every element and the name, recorded; the status says which layer.
int DeleteLayerCompletely(int layer);

} // namespace kv
