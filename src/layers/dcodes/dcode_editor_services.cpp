#include "layers/dcodes/dcode_editor_services.hpp"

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
    installedDCodeEditor = services != nullptr ? services : &defaultDCodeEditor;
}

void MarkDCodeViewChanged() {
    BoardService().SetViewChanged();
    DCodeEditorService().EndEdgeMeasuring();
}

} // namespace kv
