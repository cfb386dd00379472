#pragma once

#include "app/frame/board_layer_rows.hpp"

#include <QTreeWidget>
#include <vector>

namespace kv {

struct SET_OF_SMALL_INTS;

// The board-layer list of the dialogs that pick board layers: columns "#",
// "Type" and "Name", a line per board-layer number (item data the first layer
// carrying it, 0 when none). A header click sorts by its column; a second
// click on the same column reverses the order.
class CBoardLayerSelect : public QTreeWidget {
    Q_OBJECT

public:
    explicit CBoardLayerSelect(QWidget* parent = nullptr);

    // A selected line per member; an empty set gives an empty list.
    void Fill(const SET_OF_SMALL_INTS& boardNumbers);
    // The selected lines' board numbers join the set, the others leave it.
    void StoreSelection(SET_OF_SMALL_INTS& boardNumbers) const;

private:
    void SortBy(int column);
    void ShowRows(const std::vector<bool>& selected);

    std::vector<BOARD_LAYER_ROW> rows_;
    int sortColumn_ = -1;
    bool descending_ = false;
};

} // namespace kv
