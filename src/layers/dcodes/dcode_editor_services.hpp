#pragma once

namespace kv {

struct DIX_DESC;

// What the D-code operations tell the windows above them: the open D-code
// table editor and the view's measuring tool. The D-code editor's UI
// installs the real one; headless runs keep this default, which tells
// nobody.
class DCodeEditorServices {
public:
    virtual ~DCodeEditorServices() = default;
    virtual bool EditorOpen() { return false; }
    // The editor's list shows the table again; a forced refresh rebuilds
    // every row. Nothing while the editor is closed.
    virtual void RefreshEditorList(bool /*forced*/) {}
    // Ends the distance measuring tool when it measures from element edges,
    // since the edges it measured from may have changed.
    virtual void EndEdgeMeasuring() {}
};

DCodeEditorServices& DCodeEditorService();
// Null puts the default back; fixtures use it to put fakes in place.
void SetDCodeEditorServices(DCodeEditorServices* services);

// The view draws D-code shapes anew: the view-changed flag, and the end of a
// measurement taken from the old edges.
void MarkDCodeViewChanged();
// A D-code's shape changed: the view redraws when the D-code is used.
void NoteEditedDCodeChanged(const DIX_DESC& record);

} // namespace kv
