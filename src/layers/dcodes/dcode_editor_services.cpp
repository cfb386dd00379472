/*
 * Holds the one pointer through which D-code operations reach the editor window and measuring
 * tool; it starts at a do-nothing default, so callers need no null check.
 */
#include "layers/dcodes/dcode_editor_services.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "foundation/services.hpp"

namespace kv {

namespace {

DCodeEditorServices defaultDCodeEditor;
DCodeEditorServices* installedDCodeEditor = &defaultDCodeEditor;

} // namespace

DCodeEditorServices& DCodeEditorService() {
    return *installedDCodeEditor;
}

void SetDCodeEditorServices(DCodeEditorServices* services) {
    // The object is not owned here, so it must outlive its installation.
    installedDCodeEditor = services != nullptr ? services : &defaultDCodeEditor;
}

void MarkDCodeViewChanged() {
    BoardService().SetViewChanged();
    DCodeEditorService().EndEdgeMeasuring();
}

void NoteEditedDCodeChanged(const DIX_DESC& record) {
    if (record.IsUsed()) {
        MarkDCodeViewChanged();
    }
}

} // namespace kv
