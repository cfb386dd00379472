#pragma once

#include <array>
#include <string>

namespace kv {

class DCODE_TABLE;
class DC_LIST_BASE;

// What the editor's menus show for the selection, read when a menu opens.
struct DCODE_EDITOR_MENU_STATE {
    int selected = 0;
    // The items that act on the selection: something is selected.
    bool selectionItems = false;
    // The rounding items: something is selected and not everything is custom.
    bool rounding = false;
    std::array<std::string, 3> roundingTexts;
    // The one kind of every selected D-code (radio-marked in the Shape
    // popup); -1 for mixed kinds or an empty selection.
    int commonKind = -1;
    // Properties... and View GerberX Primitives: one custom D-code selected.
    bool oneCustom = false;
};

DCODE_EDITOR_MENU_STATE DCodeEditorMenuState(DCODE_TABLE& table, DC_LIST_BASE& list,
                                             bool metricUnits);

} // namespace kv
