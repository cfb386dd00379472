#include "app/ui/bars/bar_buttons.hpp"

#include <array>

namespace kv {

namespace {

constexpr std::array kMainButtons{
    BarButton{57600, "N", "New"},          BarButton{57601, "O", "Open"},
    BarButton{57603, "S", "Save"},         BarButton{57607, "P", "Print"},
    BarButton{57635, "X", "Cut"},          BarButton{57634, "C", "Copy"},
    BarButton{57637, "V", "Paste"},        BarButton{59403, "Sb", "Selection Bar"},
    BarButton{59399, "Eb", "Editing Bar"}, BarButton{59404, "Ib", "Insert Bar"},
    BarButton{59401, "Lb", "Layers Bar"},  BarButton{59400, "Vb", "Visibility Bar"},
};

constexpr std::array kEditingButtons{
    BarButton{32814, "Se", "Selection Tool"},  BarButton{32831, "Mv", "Move"},
    BarButton{32862, "Cp", "Copy Tool"},       BarButton{32833, "Tf", "Transfer"},
    BarButton{32839, "Rp", "Replicate"},       BarButton{32892, "MX", "Mirror X"},
    BarButton{32893, "MY", "Mirror Y"},        BarButton{32863, "Ro", "Rotate"},
    BarButton{32864, "SR", "Step and Repeat"}, BarButton{32835, "Tc", "Transcode"},
    BarButton{32865, "Sc", "Scale"},           BarButton{33065, "DF", "Draw-to-Flash"},
    BarButton{33655, "Tr", "Trim Traces"},     BarButton{57643, "Un", "Undo"},
    BarButton{32829, "De", "Delete"},
};

constexpr std::array kInsertButtons{
    BarButton{32818, "Pd", "Pad"},
    BarButton{32819, "Tr", "Trace"},
    BarButton{32820, "OT", "Orthogonal Trace"},
    BarButton{32821, "90", "90-Degree Traces"},
    BarButton{32845, "El", "Elbow"},
    BarButton{32846, "E9", "90 Degree Elbow"},
    BarButton{32823, "Ci", "Circle"},
    BarButton{32877, "Ol", "Outline"},
    BarButton{33738, "Pg", "Polygon"},
    BarButton{33755, "Rd", "Round"},
    BarButton{32825, "CT", "Chord & Tangent Arc"},
    BarButton{32824, "3P", "3 Point Arc"},
    BarButton{32827, "CC", "Center & Chord Arc"},
    BarButton{32826, "CP", "Chord & Point Arc"},
    BarButton{32836, "Tx", "Text"},
    BarButton{33241, "Lo", "Location"},
    BarButton{33291, "Dm", "Dimensioning"},
    BarButton{33459, "Ch", "Chamfer"},
    BarButton{33602, "Sc", "Scratch"},
};

constexpr std::array kRoutingButtons{
    BarButton{33373, "GP", "Group To Paths"},  BarButton{33375, "UT", "Ungroup To Traces"},
    BarButton{33379, "Pt", "Properties Tool"}, BarButton{33378, "SP", "Selection Properties"},
    BarButton{33659, "Tb", "Insert Tabs"},     BarButton{33667, "TB", "Tabs Backwards"},
    BarButton{33388, "Pl", "Set Plunge"},      BarButton{33385, "Li", "Set Lead-in"},
    BarButton{33484, "RL", "Remove Lead-in"},  BarButton{33394, "CL", "Curved Lead"},
    BarButton{33565, "Di", "Direction"},       BarButton{33485, "Pr", "Set Precedence"},
    BarButton{33470, "AC", "Arcs to Chords"},  BarButton{33468, "CA", "Chords to Arcs"},
    BarButton{33889, "Po", "Pocket Routing"},
};

constexpr std::array kMacroButtons{
    BarButton{33116, "Rc", "Record"}, BarButton{33136, "Pa", "Pause"},
    BarButton{33137, "Ld", "Load"},   BarButton{33138, "Ul", "Unload"},
    BarButton{33118, "Rn", "Run"},    BarButton{33117, "St", "Stop"},
    BarButton{33158, "To", "Tool"},   BarButton{33119, "Ed", "Edit"},
};

// Each shows its module's name on a wide button.
constexpr std::array kAddOnButtons{
    BarButton{33852, "Corvalent", "Corvalent"},
    BarButton{33854, "Quintaroof", "Quintaroof"},
    BarButton{33853, "Mistrabel", "Mistrabel"},
};

constexpr std::array kScreenButtons{
    BarButton{1336, "Zt", "Zoom Tool"},
    BarButton{32811, "Al", "Show All Data"},
    BarButton{32810, "Zw", "Zoom Window"},
    BarButton{32901, "AO", "Absolute Origin"},
    BarButton{32903, "CD", "Center Of Data"},
    BarButton{32894, "<", "Pan Left"},
    BarButton{32896, ">", "Pan Right"},
    BarButton{32898, "^", "Pan Up"},
    BarButton{32899, "v", "Pan Down"},
    BarButton{32930, "FS", "First Screen"},
    BarButton{32931, "NS", "Next Screen"},
    BarButton{33830, "NU", "Next Screen Up"},
    BarButton{32815, "Fr", "Draw a new frame"},
    BarButton{32816, "SA", "Surround All Data"},
    BarButton{kGridSpacingButton, "", "Grid Units"},
};

constexpr std::array kVisibilityButtons{
    BarButton{32802, "Pd", "Pads Visible"},
    BarButton{32803, "Tr", "Traces Visible"},
    BarButton{33221, "Pg", "Polygons Visible"},
    BarButton{32805, "Un", "Unselected Visible"},
    BarButton{32804, "Se", "Selected Visible"},
    BarButton{32792, "FC", "Full-Screen Cursor"},
    BarButton{32789, "G", "Display Grid"},
    BarButton{1288, "FG", "Fixed Grid"},
    BarButton{1287, "AG", "Anchored Grid"},
    BarButton{1335, "PC", "Pads Contrast"},
    BarButton{32879, "PO", "Pads Outlined"},
    BarButton{32878, "ZW", "Zero Width"},
    BarButton{33081, "Wh", "Selected In White"},
    BarButton{33082, "Co", "Selected In Contrasting Color"},
    BarButton{33083, "Dm", "Dim The Unselected"},
    BarButton{33084, "Gy", "Gray The Unselected"},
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
