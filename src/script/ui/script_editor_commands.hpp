#pragma once

#include <span>
#include <string_view>

namespace kv {

// The script editor's command ids. They keep their numbers: the editor's
// menus, and what recorded their use, name them by them.
enum ScriptEditorCommand : int {
    kEdFileNew = 42769,
    kEdFileOpen = 42773,
    kEdFileClose = 42774,
    kEdFileSave = 42775,
    kEdFileSaveAs = 42776,
    kEdFileSaveAll = 42777,
    // The nine recent files' slots.
    kEdRecentFileFirst = 42780,
    kEdUndo = 42789,
    kEdRedo = 42790,
    kEdCut = 42791,
    kEdCopy = 42792,
    kEdPaste = 42793,
    kEdDelete = 42794,
    kEdSelectAll = 42795,
    kEdIndent = 42796,
    kEdOutdent = 42797,
    kEdFind = 42799,
    kEdReplace = 42800,
    kEdAgain = 42801,
    kEdFont = 42816,
    // Tab widths 1 to 8.
    kEdTabWidthFirst = 42817,
    kEdRun = 42825,
    kEdPause = 42826,
    kEdEnd = 42827,
    kEdSheetCloseAll = 42828,
    kEdStepInto = 42829,
    kEdStepOver = 42830,
    kEdStepOut = 42831,
    kEdToggleBreak = 42833,
    kEdClearAllBreaks = 42834,
    kEdShowNextStatement = 42839,
    kEdSheetOpenUses = 42840,
    kEdSheetClose = 42841,
    // The nine sheets' slots.
    kEdSheetFirst = 42842,
    kEdAbout = 42854,
    kEdBackToApp = 42855,
    kEdExit = 42856,
};

inline constexpr int kEdRecentSlots = 9;
inline constexpr int kEdTabWidths = 8;

// One item of the editor's menus; a separator has id 0. Items this editor
// does not serve are shown disabled.
struct ScriptEditorItem {
    std::string_view popup;
    int id;
    std::string_view text;
    bool served;
};

// The items in menu order, the recent-file and sheet slots left out (the
// popups make those as they open).
std::span<const ScriptEditorItem> ScriptEditorItems();

} // namespace kv
