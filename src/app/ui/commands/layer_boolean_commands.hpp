#pragma once

class QWidget;

namespace kv {

class CommandTable;
class DispatchTable;

// The Boolean commands on two layers: the macro statement, then the engine
// under the guard; union and difference show the count of polygons in a box,
// the intersection its own status text. The count, 0 after a failure.
int LayersOr(int target, int other);
int LayersAnd(int layer, int intersecting);
int LayersMinus(int target, int subtracting);

// The automation's LayersOr, LayersAnd and LayersMinus over the functions
// above; a layer outside 1..255 is error 158 and 0, with nothing recorded.
void BindLayerBooleanMembers(DispatchTable& table);

// Edit/Layer Booleans: the three commands over "Pick Layers" and Scratch
// Holes To Polygons over its layer list; dialogs open over the parent.
void AddLayerBooleanCommands(CommandTable& commands, QWidget* parent);

} // namespace kv
