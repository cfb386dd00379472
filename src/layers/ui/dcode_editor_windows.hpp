#pragma once

#include "layers/dcodes/dcode_editor_services.hpp"

namespace kv {

class DCODE_TABLE;
class DC_LIST_BASE;

// What the D-code operations tell the windows: the open editor's list is
// refilled from its table, and the measuring tool ends when it measures from
// edges. The editor registers its list while it is open. UI thread only.
class DCodeEditorWindows : public DCodeEditorServices {
public:
    // Null list: the editor closed.
    void SetOpenList(DCODE_TABLE* table, DC_LIST_BASE* list);
    bool EditorOpen() override;
    void RefreshEditorList(bool forced) override;
    void EndEdgeMeasuring() override;

private:
    DCODE_TABLE* table_ = nullptr;
    DC_LIST_BASE* list_ = nullptr;
};

// The one the program installs.
DCodeEditorWindows& TheDCodeEditorWindows();
// Installs the editor's services and the shape dialogs in place of the
// engine's headless defaults, and the Layers bar's colour dialog.
void InstallLayersUiServices();

} // namespace kv
