/*
 * Defines the buttons of the icon and dialog bars as constant tables and hands them out by bar.
 * Each row ties a command id to an icon name, a tip and flags for the states that have their own
 * image. The code that fills the bars walks a table from front to back, so the order of the rows
 * is the order on screen. The tables are constants that last as long as the program, so a span
 * from BarButtons stays valid and nobody has to free it.
 */
#include "app/ui/bars/bar_buttons.hpp"

#include <array>

namespace kv {

namespace {

// The seven document and clipboard commands get a greyed image when disabled, while the five that
// name a bar get a lit one when hot. Neither needs a second drawing: IconBarIcon makes both from
// the normal image at the size in use.
constexpr std::array kMainButtons{
    BarButton{57600, "document-new", "New", kOwnDisabledImage},
    BarButton{57601, "document-open", "Open", kOwnDisabledImage},
    BarButton{57603, "document-save", "Save", kOwnDisabledImage},
    BarButton{57607, "document-print", "Print", kOwnDisabledImage},
    BarButton{57635, "edit-cut", "Cut", kOwnDisabledImage},
    BarButton{57634, "edit-copy", "Copy", kOwnDisabledImage},
    BarButton{57637, "edit-paste", "Paste", kOwnDisabledImage},
    BarButton{59403, "bar-selection", "Selection Bar", kOwnHotImage},
    BarButton{59399, "bar-editing", "Editing Bar", kOwnHotImage},
    BarButton{59404, "bar-insert", "Insert Bar", kOwnHotImage},
    BarButton{59401, "bar-layers", "Layers Bar", kOwnHotImage},
    BarButton{59400, "bar-visibility", "Visibility Bar", kOwnHotImage},
};

// Rows with both flags, such as Move and Trim Traces, change their look when disabled and when
// hot. The others have only the disabled image and keep the normal one under the mouse.
constexpr std::array kEditingButtons{
    BarButton{32814, "select-tool", "Selection Tool", kOwnDisabledImage | kOwnHotImage},
    BarButton{32831, "move", "Move", kOwnDisabledImage | kOwnHotImage},
    BarButton{32862, "copy-tool", "Copy Tool", kOwnDisabledImage | kOwnHotImage},
    BarButton{32833, "transfer", "Transfer", kOwnDisabledImage},
    BarButton{32839, "replicate", "Replicate", kOwnDisabledImage},
    BarButton{32892, "object-flip-horizontal", "Mirror X", kOwnDisabledImage},
    BarButton{32893, "object-flip-vertical", "Mirror Y", kOwnDisabledImage},
    BarButton{32863, "object-rotate-right", "Rotate", kOwnDisabledImage},
    BarButton{32864, "step-repeat", "Step and Repeat", kOwnDisabledImage},
    BarButton{32835, "transcode", "Transcode", kOwnDisabledImage},
    BarButton{32865, "scale", "Scale", kOwnDisabledImage},
    BarButton{33065, "draw-to-flash", "Draw-to-Flash", kOwnDisabledImage},
    BarButton{33655, "trim-traces", "Trim Traces", kOwnDisabledImage | kOwnHotImage},
    BarButton{57643, "edit-undo", "Undo", kOwnDisabledImage},
    BarButton{32829, "edit-delete", "Delete", kOwnDisabledImage},
};

// Each row here has a hot image but none for the disabled state, so a disabled button keeps its
// normal look. Write an ampersand in a tip once: ButtonAction doubles it, turning "Chord & Tangent
// Arc" into "Chord && Tangent Arc", which Qt shows with a single ampersand instead of taking it as
// a mnemonic mark.
constexpr std::array kInsertButtons{
    BarButton{32818, "pad", "Pad", kOwnHotImage},
    BarButton{32819, "trace", "Trace", kOwnHotImage},
    BarButton{32820, "trace-orthogonal", "Orthogonal Trace", kOwnHotImage},
    BarButton{32821, "traces-90", "90-Degree Traces", kOwnHotImage},
    BarButton{32845, "elbow", "Elbow", kOwnHotImage},
    BarButton{32846, "elbow-90", "90 Degree Elbow", kOwnHotImage},
    BarButton{32823, "circle", "Circle", kOwnHotImage},
    BarButton{32877, "outline", "Outline", kOwnHotImage},
    BarButton{33738, "polygon", "Polygon", kOwnHotImage},
    BarButton{33755, "round", "Round", kOwnHotImage},
    BarButton{32825, "arc-chord-tangent", "Chord & Tangent Arc", kOwnHotImage},
    BarButton{32824, "arc-3-point", "3 Point Arc", kOwnHotImage},
    BarButton{32827, "arc-center-chord", "Center & Chord Arc", kOwnHotImage},
    BarButton{32826, "arc-chord-point", "Chord & Point Arc", kOwnHotImage},
    BarButton{32836, "insert-text", "Text", kOwnHotImage},
    BarButton{33241, "location", "Location", kOwnHotImage},
    BarButton{33291, "dimension", "Dimensioning", kOwnHotImage},
    BarButton{33459, "chamfer", "Chamfer", kOwnHotImage},
    BarButton{33602, "scratch", "Scratch", kOwnHotImage},
};

// These rows have the opposite look to the Insert bar's: greyed when disabled, unchanged when hot.
constexpr std::array kRoutingButtons{
    BarButton{33373, "group-paths", "Group To Paths", kOwnDisabledImage},
    BarButton{33375, "ungroup-traces", "Ungroup To Traces", kOwnDisabledImage},
    BarButton{33379, "properties-tool", "Properties Tool", kOwnDisabledImage},
    BarButton{33378, "selection-properties", "Selection Properties", kOwnDisabledImage},
    BarButton{33659, "tabs-insert", "Insert Tabs", kOwnDisabledImage},
    BarButton{33667, "tabs-backwards", "Tabs Backwards", kOwnDisabledImage},
    BarButton{33388, "plunge", "Set Plunge", kOwnDisabledImage},
    BarButton{33385, "lead-in", "Set Lead-in", kOwnDisabledImage},
    BarButton{33484, "lead-in-remove", "Remove Lead-in", kOwnDisabledImage},
    BarButton{33394, "lead-curved", "Curved Lead", kOwnDisabledImage},
    BarButton{33565, "direction", "Direction", kOwnDisabledImage},
    BarButton{33485, "precedence", "Set Precedence", kOwnDisabledImage},
    BarButton{33470, "arcs-to-chords", "Arcs to Chords", kOwnDisabledImage},
    BarButton{33468, "chords-to-arcs", "Chords to Arcs", kOwnDisabledImage},
    BarButton{33889, "pocket", "Pocket Routing", kOwnDisabledImage},
};

// With the flags left out, looks defaults to kNormalImageOnly. IconBarIcon then sets the normal
// image for the disabled and active states as well, which keeps Qt from deriving a greyed one, so
// a disabled button looks like an enabled one.
constexpr std::array kMacroButtons{
    BarButton{33116, "media-record", "Record"},
    BarButton{33136, "media-playback-pause", "Pause"},
    BarButton{33137, "macro-load", "Load"},
    BarButton{33138, "macro-unload", "Unload"},
    BarButton{33118, "media-playback-start", "Run"},
    BarButton{33117, "media-playback-stop", "Stop"},
    BarButton{33158, "macro-tool", "Tool"},
    BarButton{33119, "macro-edit", "Edit"},
};

// Each shows its module's name on a wide plate rather than an icon.
constexpr std::array kAddOnButtons{
    BarButton{33852, "", "Corvalent"},
    BarButton{33854, "", "Quintaroof"},
    BarButton{33853, "", "Mistrabel"},
};

// FillDialogButtonBar takes these icons straight from BarIcon and does not read looks, so a flag
// set here would change nothing. The last row has no icon on purpose: its id is compared with
// kGridSpacingButton, and it becomes a text button that shows the current spacing. Its tip still
// serves as the action's name when no menu has named it.
constexpr std::array kScreenButtons{
    BarButton{1336, "zoom-in", "Zoom Tool"},
    BarButton{32811, "zoom-fit-best", "Show All Data"},
    BarButton{32810, "zoom-window", "Zoom Window"},
    BarButton{32901, "origin", "Absolute Origin"},
    BarButton{32903, "center-data", "Center Of Data"},
    BarButton{32894, "go-previous", "Pan Left"},
    BarButton{32896, "go-next", "Pan Right"},
    BarButton{32898, "go-up", "Pan Up"},
    BarButton{32899, "go-down", "Pan Down"},
    BarButton{32930, "screen-first", "First Screen"},
    BarButton{32931, "screen-next", "Next Screen"},
    BarButton{33830, "screen-next-up", "Next Screen Up"},
    BarButton{32815, "frame-new", "Draw a new frame"},
    BarButton{32816, "frame-surround", "Surround All Data"},
    BarButton{kGridSpacingButton, "", "Grid Units"},
};

// Pads, traces and polygons share their icon names with rows of the Insert bar but have command
// ids of their own; the id, not the icon, decides what a button runs. As on the Screen bar, looks
// is not read for these rows.
constexpr std::array kVisibilityButtons{
    BarButton{32802, "pad", "Pads Visible"},
    BarButton{32803, "trace", "Traces Visible"},
    BarButton{33221, "polygon", "Polygons Visible"},
    BarButton{32805, "show-unselected", "Unselected Visible"},
    BarButton{32804, "show-selected", "Selected Visible"},
    BarButton{32792, "cursor-full", "Full-Screen Cursor"},
    BarButton{32789, "grid", "Display Grid"},
    BarButton{1288, "grid-fixed", "Fixed Grid"},
    BarButton{1287, "grid-anchored", "Anchored Grid"},
    BarButton{1335, "pads-contrast", "Pads Contrast"},
    BarButton{32879, "pads-outlined", "Pads Outlined"},
    BarButton{32878, "zero-width", "Zero Width"},
    BarButton{33081, "selected-white", "Selected In White"},
    BarButton{33082, "selected-contrast", "Selected In Contrasting Color"},
    BarButton{33083, "unselected-dim", "Dim The Unselected"},
    BarButton{33084, "unselected-gray", "Gray The Unselected"},
};

} // namespace

// The tables differ in length and therefore in type, and the span gives them one return type. It
// carries the length, so the tables need no closing row of command 0. A new table must get a case
// here, or its bar stays without buttons.
std::span<const BarButton> BarButtons(BarId bar) {
    switch (bar) {
    case BarId::kMain:
        return kMainButtons;
    case BarId::kEditing:
        return kEditingButtons;
    case BarId::kInsert:
        return kInsertButtons;
    case BarId::kRouting:
        return kRoutingButtons;
    case BarId::kMacro:
        return kMacroButtons;
    case BarId::kAddOns:
        return kAddOnButtons;
    case BarId::kScreen:
        return kScreenButtons;
    case BarId::kVisibility:
        return kVisibilityButtons;
    // An empty span lets a caller loop over the result without a test for bars that have no table.
    default:
        return {};
    }
}

} // namespace kv
