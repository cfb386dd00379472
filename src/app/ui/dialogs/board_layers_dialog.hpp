#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <QDialog>
#include <functional>
#include <string>

namespace kv {

class CBoardLayerSelect;
class CBoardLayersDialog;

// A caller's button of the board-layer chooser: without a caption there is
// no button. Its action runs with the dialog open.
struct BOARD_LAYERS_BUTTON {
    std::string caption;
    std::function<void(CBoardLayersDialog&)> action;
};

// "Board Layers": the board-layer numbers of the caller's set ("list", each
// row selected at first), up to two buttons of the caller ("1815", "1124"),
// OK and Cancel. OK keeps the selected rows' numbers in the set and drops the
// others; Cancel leaves it as it came.
class CBoardLayersDialog : public QDialog {
public:
    CBoardLayersDialog(const SET_OF_SMALL_INTS& boardLayers, const BOARD_LAYERS_BUTTON& first,
                       const BOARD_LAYERS_BUTTON& second, QWidget* parent = nullptr);

    const SET_OF_SMALL_INTS& BoardLayers() const { return boardLayers_; }
    CBoardLayerSelect& List() { return *list_; }
    void accept() override;

private:
    void AddCallerButton(const BOARD_LAYERS_BUTTON& button, const char* id, QLayout& row);

    SET_OF_SMALL_INTS boardLayers_;
    CBoardLayerSelect* list_;
};

} // namespace kv
