#pragma once

#include "board/edit/undo.hpp"
#include "board/layers/layer_sets.hpp"
#include "geometry/primitives/point.hpp"

#include <functional>
#include <optional>

namespace kv {

// The displacement of each layer; an entry whose x has the magnitude
// 2147483647 is empty (the layer did not move).
using LayerOffsets = UndoLayerOffsets;
LayerOffsets EmptyLayerOffsets();
bool IsOffsetFilled(const lPOINT& offset);

// Negative when the newcomer is the better point of a layer.
using OfferComparison = std::function<int(lPOINT newcomer, lPOINT held)>;
// Stores the point in the layer's entry when it is empty or the comparison
// prefers it; on a tie the point held stays.
void OfferLayerPoint(LayerOffsets& table, int layer, lPOINT point, const OfferComparison& compare);
// Every filled entry becomes the vector from it to the target, empty entries
// (0, 0).
void PointsToDisplacements(LayerOffsets& table, lPOINT target);
// The layer's own entry, when filled, taken from every filled entry: that
// layer stays where it is.
void MakeRelativeToLayer(LayerOffsets& table, int layer);
// Moves each layer 1..255 whose entry is filled and not zero by it, both
// banks; the number of layers in which an element moved.
int ApplyLayerOffsets(const LayerOffsets& table);
// The moves said on the status bar ("Nothing moved" and false when none),
// then one undo step holding the table, the job changed and the view
// refreshed.
bool ReportLayerMoves(int count, const LayerOffsets& table,
                      const std::optional<lPOINT>& displacement);
// ApplyLayerOffsets, then its report.
bool MoveLayersByTable(const LayerOffsets& table);
// Moves the set's layers by the vector and reports it.
bool MoveLayersBy(lPOINT vector, const SET_OF_SMALL_INTS& layers);
// The command's form: a zero vector is refused ("Move by 0"), else the
// statement is recorded and MoveLayersBy runs.
bool MoveLayersCommand(lPOINT vector, const SET_OF_SMALL_INTS& layers);
// The layers first..last that hold data moved by the move vector.
bool MoveLayersInRange(int first, int last);
// Registers the undo of a layer move: the table negated and applied again.
void InstallLayerMoveUndo();

} // namespace kv
