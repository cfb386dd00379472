/*
 * Connects the D-code operations and the layer menu to the real windows: the open editor registers
 * its table and list, refresh requests are passed on to that list, and an install step hands over
 * the service objects and dialog functions.
 */
#include "layers/ui/dcode_editor_windows.hpp"

#include "app/ui/bars/layers_context_menu.hpp"
#include "board/dcodes/dcode_list.hpp"
#include "board/job.hpp"
#include "edit/edit_overlay.hpp"
#include "layers/dcodes/shape_parameters.hpp"
#include "layers/ui/layer_colour_dialog.hpp"
#include "layers/ui/layers_range_dialog.hpp"
#include "layers/ui/shape_dialog_windows.hpp"
#include "view/input/tool_control.hpp"
#include "view/input/tool_state.hpp"

namespace kv {

void DCodeEditorWindows::SetOpenList(DCODE_TABLE* table, DC_LIST_BASE* list) {
    // The table goes with the list, so a closed editor leaves neither pointer behind.
    table_ = list != nullptr ? table : nullptr;
    list_ = list;
}

bool DCodeEditorWindows::EditorOpen() {
    return list_ != nullptr;
}

void DCodeEditorWindows::RefreshEditorList(bool forced) {
    if (list_ != nullptr && table_ != nullptr) {
        RefillDCodeList(*table_, *list_, forced);
    }
}

void DCodeEditorWindows::EndEdgeMeasuring() {
    if (TheEditOverlay().MeasureFromEdges()) {
        view::EndToolIfActive(CurrentJob(), view::kToolMeasure);
    }
}

DCodeEditorWindows& TheDCodeEditorWindows() {
    static DCodeEditorWindows windows;
    return windows;
}

void InstallLayersUiServices() {
    // Static, because only its address is handed over and it has to stay valid after this function
    // returns.
    static ShapeDialogWindows shapeDialogs;
    SetShapeDialogs(&shapeDialogs);
    SetDCodeEditorServices(&TheDCodeEditorWindows());
    TheLayerMenuDialogs().chooseColor = RunLayerColorDialog;
    TheLayerMenuDialogs().chooseDestination = RunLayersRangeDialog;
}

} // namespace kv
