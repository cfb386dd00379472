#include "app/ui/bars/bar_buttons.hpp"

#include <array>

namespace kv {

namespace {

constexpr std::array kMainButtons{
    BarButton{57600, "document-new", "New"},
    BarButton{57601, "document-open", "Open"},
    BarButton{57603, "document-save", "Save"},
    BarButton{57607, "document-print", "Print"},
    BarButton{57635, "edit-cut", "Cut"},
    BarButton{57634, "edit-copy", "Copy"},
    BarButton{57637, "edit-paste", "Paste"},
    BarButton{59403, "bar-selection", "Selection Bar"},
    BarButton{59399, "bar-editing", "Editing Bar"},
    BarButton{59404, "bar-insert", "Insert Bar"},
    BarButton{59401, "bar-layers", "Layers Bar"},
    BarButton{59400, "bar-visibility", "Visibility Bar"},
};

constexpr std::array kEditingButtons{
    BarButton{32814, "select-tool", "Selection Tool"},
    BarButton{32831, "move", "Move"},
    BarButton{32862, "copy-tool", "Copy Tool"},
    BarButton{32833, "transfer", "Transfer"},
    BarButton{32839, "replicate", "Replicate"},
    BarButton{32892, "object-flip-horizontal", "Mirror X"},
    BarButton{32893, "object-flip-vertical", "Mirror Y"},
    BarButton{32863, "object-rotate-right", "Rotate"},
    BarButton{32864, "step-repeat", "Step and Repeat"},
    BarButton{32835, "transcode", "Transcode"},
    BarButton{32865, "scale", "Scale"},
    BarButton{33065, "draw-to-flash", "Draw-to-Flash"},
    BarButton{33655, "trim-traces", "Trim Traces"},
    BarButton{57643, "edit-undo", "Undo"},
    BarButton{32829, "edit-delete", "Delete"},
};

constexpr std::array kInsertButtons{
    BarButton{32818, "pad", "Pad"},
    BarButton{32819, "trace", "Trace"},
    BarButton{32820, "trace-orthogonal", "Orthogonal Trace"},
    BarButton{32821, "traces-90", "90-Degree Traces"},
    BarButton{32845, "elbow", "Elbow"},
    BarButton{32846, "elbow-90", "90 Degree Elbow"},
    BarButton{32823, "circle", "Circle"},
    BarButton{32877, "outline", "Outline"},
    BarButton{33738, "polygon", "Polygon"},
    BarButton{33755, "round", "Round"},
    BarButton{32825, "arc-chord-tangent", "Chord & Tangent Arc"},
    BarButton{32824, "arc-3-point", "3 Point Arc"},
    BarButton{32827, "arc-center-chord", "Center & Chord Arc"},
    BarButton{32826, "arc-chord-point", "Chord & Point Arc"},
    BarButton{32836, "insert-text", "Text"},
    BarButton{33241, "location", "Location"},
    BarButton{33291, "dimension", "Dimensioning"},
    BarButton{33459, "chamfer", "Chamfer"},
    BarButton{33602, "scratch", "Scratch"},
};

constexpr std::array kRoutingButtons{
    BarButton{33373, "group-paths", "Group To Paths"},
    BarButton{33375, "ungroup-traces", "Ungroup To Traces"},
    BarButton{33379, "properties-tool", "Properties Tool"},
    BarButton{33378, "selection-properties", "Selection Properties"},
    BarButton{33659, "tabs-insert", "Insert Tabs"},
    BarButton{33667, "tabs-backwards", "Tabs Backwards"},
    BarButton{33388, "plunge", "Set Plunge"},
    BarButton{33385, "lead-in", "Set Lead-in"},
    BarButton{33484, "lead-in-remove", "Remove Lead-in"},
    BarButton{33394, "lead-curved", "Curved Lead"},
    BarButton{33565, "direction", "Direction"},
    BarButton{33485, "precedence", "Set Precedence"},
    BarButton{33470, "arcs-to-chords", "Arcs to Chords"},
    BarButton{33468, "chords-to-arcs", "Chords to Arcs"},
    BarButton{33889, "pocket", "Pocket Routing"},
};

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
    default:
        return {};
    }
}

} // namespace kv
