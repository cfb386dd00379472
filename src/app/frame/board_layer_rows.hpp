#pragma once

#include <string>
#include <vector>

namespace kv {

struct SET_OF_SMALL_INTS;

// One line of the board-layer list: a board-layer number and the first layer
// that carries it (0 when none does).
struct BOARD_LAYER_ROW {
    int boardNumber = 0;
    int layer = 0;
    std::string type;
    std::string name;
};

// The columns the list sorts by.
enum class BoardLayerColumn : int { kNumber = 0, kType = 1, kName = 2 };

// A line per member, in ascending order.
std::vector<BOARD_LAYER_ROW> BoardLayerRows(const SET_OF_SMALL_INTS& boardNumbers);
// Whether a sorts before b by the column; descending negates the comparison.
bool BoardLayerRowBefore(const BOARD_LAYER_ROW& a, const BOARD_LAYER_ROW& b,
                         BoardLayerColumn column, bool descending);

} // namespace kv
