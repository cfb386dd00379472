/*
 * Keeps the shared editor state, built on the first call.
 */
#include "layers/dcodes/dcode_editor_state.hpp"

namespace kv {

DCODE_EDITOR_STATE& DCodeEditorState() {
    static DCODE_EDITOR_STATE state;
    return state;
}

} // namespace kv
