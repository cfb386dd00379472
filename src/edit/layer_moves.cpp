/*
 * Moves whole layers, each by its own vector from a table or a set of them by one vector, and
 * makes the move a single undo step. Points offered per layer can be turned into displacements in
 * the same table before it is applied. The vector reaches the element moves through the board's
 * shared move offset, which is therefore set before a layer is moved. The report stores the table
 * as undo data, and the undo applies its negation.
 */
#include "edit/layer_moves.hpp"

#include "board/edit/element_moves.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/document_services.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"

#include <cstdint>
#include <string>

namespace kv {

namespace {

constexpr int kLayerMoveUndoKind = 0;
constexpr std::int32_t kEmptyOffsetX = 2147483647;

std::string PointText(lPOINT point) {
    return FormatPointInUnits(point.x, point.y, ", ", false);
}

// Both banks of the layer moved by the move vector; true when an element
// moved.
bool MoveOneLayer(int layer) {
    // The counts are added rather than joined with ||, which would leave the selected bank unmoved
    // whenever the unselected one had moved.
    const int moved = MoveLayerEntryElements(BankLayerEntry(kUnselectedBank, layer)) +
                      MoveLayerEntryElements(BankLayerEntry(kSelectedBank, layer));
    return moved > 0;
}

} // namespace

LayerOffsets EmptyLayerOffsets() {
    LayerOffsets table;
    table.offsets.fill(lPOINT{kEmptyOffsetX, 0});
    return table;
}

bool IsOffsetFilled(const lPOINT& offset) {
    // Both signs of the marker count as empty, and y plays no part.
    return offset.x != kEmptyOffsetX && offset.x != -kEmptyOffsetX;
}

void OfferLayerPoint(LayerOffsets& table, int layer, lPOINT point, const OfferComparison& compare) {
    lPOINT& held = table.offsets[static_cast<std::size_t>(layer)];
    // The empty test comes first, so the comparison is not handed the marker as a point.
    if (!IsOffsetFilled(held) || compare(point, held) < 0) {
        held = point;
    }
}

void PointsToDisplacements(LayerOffsets& table, lPOINT target) {
    for (lPOINT& entry : table.offsets) {
        // With target (100, 50) a point (30, 20) becomes (70, 30). An empty entry becomes (0, 0),
        // which counts as filled from here on but is skipped when the table is applied.
        entry = IsOffsetFilled(entry) ? target - entry : lPOINT{0, 0};
    }
}

void MakeRelativeToLayer(LayerOffsets& table, int layer) {
    // This must be a copy: the loop turns the layer's own entry into (0, 0), and a reference would
    // then take nothing from the entries after it. With (10, 0) fixed, (25, 5) becomes (15, 5).
    const lPOINT fixed = table.offsets[static_cast<std::size_t>(layer)];
    if (!IsOffsetFilled(fixed)) {
        return;
    }
    for (lPOINT& entry : table.offsets) {
        if (IsOffsetFilled(entry)) {
            entry = entry - fixed;
        }
    }
}

int ApplyLayerOffsets(const LayerOffsets& table) {
    // The loop overwrites the shared move offset for each layer, so the scope spans all of it.
    const MoveOffsetScope keep;
    int count = 0;
    for (int layer = 1; layer < 256; ++layer) {
        const lPOINT& offset = table.offsets[static_cast<std::size_t>(layer)];
        if (!IsOffsetFilled(offset) || (offset.x == 0 && offset.y == 0)) {
            continue;
        }
        Board().moveOffset = offset;
        count += MoveOneLayer(layer) ? 1 : 0;
    }
    return count;
}

bool ReportLayerMoves(int count, const LayerOffsets& table,
                      const std::optional<lPOINT>& displacement) {
    if (count != 1) {
        // Without a common displacement the layers may have moved by different vectors, so the
        // text names none.
        const std::string verb =
            displacement ? FormatString("moved by (%s)", PointText(*displacement)) : "moved";
        SetStatusText(CountText(count, "layer", verb.c_str(), false));
        if (count == 0) {
            return false;
        }
    } else {
        int highest = 0;
        for (int layer = 255; layer > 0 && highest == 0; --layer) {
            const lPOINT& offset = table.offsets[static_cast<std::size_t>(layer)];
            if (IsOffsetFilled(offset) && (offset.x != 0 || offset.y != 0)) {
                highest = layer;
            }
        }
        // Reached when the table holds no vector other than zero, as after MoveLayersBy with (0,
        // 0).
        if (highest == 0) {
            SetStatusText("Nothing moved");
            return false;
        }
        StatusMessage("Layer %d moved by (%s)", highest,
                      PointText(table.offsets[static_cast<std::size_t>(highest)]));
    }
    Board().dataChanged = 1;
    DocumentService().SetEditStepOpen(true);
    // The displacements suffice for the undo, so no elements are stored. The record is made while
    // the edit step is open.
    RecordUndoData(kLayerMoveUndoKind, table);
    DocumentService().SetEditStepOpen(false);
    DocumentService().NotifyJobChanged(false, false);
    BoardViewService().JobDataChanged();
    return true;
}

bool MoveLayersByTable(const LayerOffsets& table) {
    int count = 0;
    {
        const CBusyScope busy(1);
        count = ApplyLayerOffsets(table);
    }
    return ReportLayerMoves(count, table, std::nullopt);
}

bool MoveLayersBy(lPOINT vector, const SET_OF_SMALL_INTS& layers) {
    // Starts empty and gets the vector just for layers in which something moved, so the undo
    // leaves the others alone.
    LayerOffsets table = EmptyLayerOffsets();
    int count = 0;
    {
        const CBusyScope busy(1);
        const MoveOffsetScope keep;
        Board().moveOffset = vector;
        for (int layer = 0; layers.Next(layer);) {
            if (MoveOneLayer(layer)) {
                table.offsets[static_cast<std::size_t>(layer)] = vector;
                ++count;
            }
        }
    }
    return ReportLayerMoves(count, table, vector);
}

bool MoveLayersCommand(lPOINT vector, const SET_OF_SMALL_INTS& layers) {
    // Refused before the macro statement is recorded, so a move by zero leaves none.
    if (vector == lPOINT{0, 0}) {
        ReportError(kErrMoveByZero);
        return false;
    }
    FileService().RecordMacroStatementCode(kMacroMoveLayers,
                                           {MacroLayerSet{layers}, MacroPoint{vector.x, vector.y}});
    return MoveLayersBy(vector, layers);
}

bool MoveLayersInRange(int first, int last) {
    SET_OF_SMALL_INTS layers;
    for (int layer = first; layer <= last; ++layer) {
        // A layer without data is set to false and stays out of the set.
        layers.Set(layer, LayerHasData(layer));
    }
    return MoveLayersBy(Board().moveOffset, layers);
}

void InstallLayerMoveUndo() {
    RegisterUndoAction(kLayerMoveUndoKind, [](const UNDO_PAYLOAD& payload) {
        // The payload is const, so a copy is negated: (70, 30) goes back as (-70, -30). Empty
        // entries keep their marker.
        LayerOffsets back = std::get<LayerOffsets>(payload);
        for (lPOINT& offset : back.offsets) {
            if (IsOffsetFilled(offset)) {
                offset = {-offset.x, -offset.y};
            }
        }
        return UndoActionResult{true, ApplyLayerOffsets(back), {}};
    });
}

} // namespace kv
