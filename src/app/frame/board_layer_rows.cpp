/*
 * Turns a set of board-layer numbers into list rows and gives the ordering by which those rows can
 * be sorted.
 */
#include "app/frame/board_layer_rows.hpp"

#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/layer_types.hpp"

namespace kv {

std::vector<BOARD_LAYER_ROW> BoardLayerRows(const SET_OF_SMALL_INTS& boardNumbers) {
    std::vector<BOARD_LAYER_ROW> rows;
    // The walk starts at -1, before the lowest possible member, so that number 0 is not skipped.
    for (int number = -1; boardNumbers.Next(number);) {
        const int layer = FirstLayerOfBoardLayer(number);
        rows.push_back(
            {number, layer, LayerTypeAbbreviation(LayerDesc(layer).cfg.type), GetLayerName(layer)});
    }
    return rows;
}

bool BoardLayerRowBefore(const BOARD_LAYER_ROW& a, const BOARD_LAYER_ROW& b,
                         BoardLayerColumn column, bool descending) {
    int order = 0;
    switch (column) {
    case BoardLayerColumn::kNumber:
        order = a.boardNumber - b.boardNumber;
        break;
    case BoardLayerColumn::kType:
        order = a.type.compare(b.type);
        break;
    case BoardLayerColumn::kName:
        order = a.name.compare(b.name);
        break;
    }
    // Equal rows give false in both directions, as a sort's comparison must; negating the
    // ascending result instead would break that.
    return descending ? order > 0 : order < 0;
}

} // namespace kv
