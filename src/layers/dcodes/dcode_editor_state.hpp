#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "layers/dcodes/dcode_operations.hpp"

namespace kv {

struct DIX_DESC;

// The popup state word: the menu bar's Shape popup, or a tracked one.
enum DCodePopupState : int {
    kShapePopupTracked = 0,
    kShapePopupOfMenuBar = 2,
};

// What the D-code editor's commands and the shape dialogs share while the
// program runs. The options start at their given values and are not saved.
struct DCODE_EDITOR_STATE {
    // Filled and read by one command; undefined between commands.
    DC_SHAPE workingShape;
    // The D-code whose shape a command is changing, for the shape dialogs.
    DIX_DESC* edited = nullptr;
    DCodePopupState popup = kShapePopupOfMenuBar;
    DCODE_OPERATION_OPTIONS options;
    bool roundedEndsOk = false;
};

// The program's one editor state.
DCODE_EDITOR_STATE& DCodeEditorState();

// Leaves the working shape undefined however the command ends.
class WORKING_SHAPE_SCOPE {
public:
    explicit WORKING_SHAPE_SCOPE(DCODE_EDITOR_STATE& state) : state_(state) {}
    ~WORKING_SHAPE_SCOPE() { SetEmptyShape(state_.workingShape); }
    WORKING_SHAPE_SCOPE(const WORKING_SHAPE_SCOPE&) = delete;
    WORKING_SHAPE_SCOPE& operator=(const WORKING_SHAPE_SCOPE&) = delete;

private:
    DCODE_EDITOR_STATE& state_;
};

} // namespace kv
