/*
 * Turns a tool command and the current context into what the user sees: a cursor id and a prompt.
 * The constant table kLookRows holds the plain look for a command, and FindRow picks its row.
 * LookupToolLook has RowLook choose by step and by a lone Shift or Ctrl, then overrides the result
 * for the few tools whose look depends on more than that. Nothing here keeps state between calls,
 * so a caller must look again after a step, a modifier or a setting changes. A command without a
 * row yields the arrow cursor and an empty prompt.
 */
#include "view/input/tool_looks.hpp"

#include "view/input/tool_state.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace kv::view {

namespace {

// Marks a modifier cursor that a row leaves out, so the row's plain cursor stays. It cannot be 0,
// because 0 is the standard arrow and so a real cursor id.
constexpr std::uint16_t kSame = 0xFFFF;

// Prompts by step, the last one for every later step; none: the tool's own
// text.
using StepPrompts = std::array<const char*, 4>;

// The rows fill these fields by position, so a changed order would shift the meaning of the table.
// The fields with defaults come last so that a row may stop after its prompts. A row that wants
// only a Ctrl cursor must still write kSame in the Shift place, as 33485 does.
struct LOOK_ROW {
    // The key FindRow compares. Should two rows share it, the first would win and the second would
    // never be found.
    std::uint32_t tool;
    // Must not be null, since it is turned into a std::string. It also serves as the prompt when
    // the row has no step prompts.
    const char* text;
    std::uint16_t cursor;
    // A row names up to four texts; the places it leaves out are null, which is how StepPrompt
    // finds the end.
    StepPrompts prompts;
    // Used only when Shift is held without Ctrl and Alt; the next field follows the same rule for
    // Ctrl.
    std::uint16_t shiftCursor = kSame;
    std::uint16_t ctrlCursor = kSame;
    // Null keeps the step's prompt. When set, it replaces that prompt at every step, not just the
    // first.
    const char* shiftPrompt = nullptr;
    const char* ctrlPrompt = nullptr;
};

// All four places are null, so StepPrompt finds nothing and RowLook falls back on the command
// text.
constexpr StepPrompts kOwnText = {};
// Step 0 shows the startpoint text; step 1 and any later step show the endpoint text.
constexpr StepPrompts kTracePrompts = {"Pick trace startpoint", "Pick trace endpoint"};
constexpr StepPrompts kCirclePrompts = {"Pick circle center", "Pick a point on circumference"};
constexpr StepPrompts kMovePrompts = {"Pick start of move point", "Pick move-to point"};
constexpr StepPrompts kElbowPrompts = {"Pick a trace", "Select elbow point"};
constexpr StepPrompts kRectanglePrompts = {"Pick first corner (Shift for 3)", "Pick second corner",
                                           "Pick third corner"};
// A single entry holds for as long as the tool runs, whatever its step.
constexpr StepPrompts kChainPrompts = {"Pick starting point"};
// One step count covers two ways of working: steps 0 and 1 stretch picked endpoints, while steps 2
// and 3 move a framed selection. CancelToolWork makes the same split when it decides what to drop.
constexpr StepPrompts kStretchPrompts = {"Pick endpoint(s) to stretch", "Pick move-to point",
                                         "Pick starting point", "Pick move-to point"};
constexpr StepPrompts kVertexPrompts = {"Pick vertex", "Pick point to move to"};
constexpr StepPrompts kTwoElementPrompts = {"Pick first element", "Pick second element"};
constexpr StepPrompts kSelectPrompts = {"Select or add/remove from current selection"};
constexpr StepPrompts kChamferMovePrompts = {
    "Pick the chamfer to be moved. Shift:add new, Ctrl:remove",
    "Pick the location where the chamfer will be moved to"};
// Only the first pick differs from the move prompts; the second step reads the same in both.
constexpr StepPrompts kChamferInsertPrompts = {
    "Pick joint where chamfer will be inserted",
    "Pick the location where the chamfer will be moved to"};
constexpr const char* kComponentPrompt = "Click over a component";
constexpr const char* kPickNearPrompt = "Click near desired plunge point";

// The tools whose look depends on more than step and modifiers are decided
// in LookupToolLook; their rows give the text and the plain look.
constexpr LOOK_ROW kLookRows[] = {
    {1336, "Toggle zoom tool", 301, {"Zoom up, down or drag zoom frame"}},
    {1740, "Tool to set position of the Relative Origin", 308, kOwnText},
    {32814, "Activate/deactivate selection tool", 283, kSelectPrompts, 309, 310},
    {32815, "Draw a new frame", 304, {"Pick first corner", "Pick second corner"}},
    {32818, "Insert pad tool", 284, kOwnText},
    {32819, "Insert trace tool", 295, kTracePrompts},
    {32820, "Insert an orthogonal trace", 293, kTracePrompts},
    {32821, "Insert a 90-degree trace pair (toggle order with Shift)", 285, kOwnText},
    {32823, "Insert an outlined circle", 288, kCirclePrompts},
    {32824,
     "Insert a 3-point arc",
     286,
     {"Pick first arc point", "Pick second arc point", "Pick third arc point"}},
    {32825,
     "Insert an arc determined by a chord and a tangent",
     290,
     {"Pick chord start point", "Pick chord end point", "Pick tangent"}},
    {32826,
     "Insert a chord and point arc",
     289,
     {"Pick chord start point", "Pick chord end point", "Pick a point on the arc circumference"}},
    {32827,
     "Insert an arc given by center and endpoints",
     287,
     {"Pick arc center", "Pick chord start point", "Pick chord end point"}},
    {32831, "Move selection to a new X, Y location", 311, kMovePrompts},
    {32836, "Add text", 1354, {"Select text origin"}},
    {32837, "Tool for clipping active traces and polygons", 305, kOwnText},
    {32840, "Move active layers", 311, kMovePrompts},
    {32845, "Insert an elbow in a trace (add vertex)", 291, kElbowPrompts},
    {32846, "Insert a 90 degree elbow in a trace", 292, kElbowPrompts},
    {32862,
     "Copy the selection to a new X, Y location",
     312,
     {"Pick copy start point", "Pick destination point of copy"}},
    {32863, "Rotate the selection", 314, {"Select point"}},
    {32877, "Insert a rectangle of 4 traces", 294, kRectanglePrompts},
    {32892, "Mirror selection horizontally (in the X direction)", 313, {"Select point"}},
    {32893, "Mirror selection vertically (in the Y direction)", 315, {"Select point"}},
    {33025, "Selection tool for chains with no branching", 306, kChainPrompts, 1358, 2067},
    {33026, "Selection tool for chains with branching", 306, kChainPrompts, 1358, 2067},
    {33030,
     "Tool for distance measurement (activate/deactivate)",
     486,
     {"Pick the starting point of measurement"}},
    {33031, "Stretch traces, move pads tool", 307, kStretchPrompts},
    {33155, "Insert a new blankout (use Tab if inserting from keyboard)", 283, kOwnText},
    {33156, "Delete blankout closest to crosshair", 1353, kOwnText},
    {33158, "Activate loaded macro as a tool", 452, {"Run the currently loaded macro"}},
    {33182, "Tool to move a chosen group of layers", 311, kMovePrompts},
    {33189,
     "Calibrate screen dimesions and aspect ratio",
     kArrowCursor,
     {"Move UR corner to make a 6 cm frame then press Enter"}},
    {33191,
     "Tool to clip traces/polygons and replace with a rectangular pad",
     305,
     {"Drag (mouse) or construct a frame (Tab)"}},
    {33210,
     "Tool to align to closest active and query properties",
     477,
     {"Click to align and view properties"}},
    {33215, "Tool to set new (0, 0) (absolute origin/datum)", 308, kOwnText},
    {33241, "Tool to insert text with position of the current location", 520, kOwnText},
    {33243, "", 452, kOwnText},
    {33257, "Measure edge-to-edge distance between two elements", 486, kTwoElementPrompts},
    {33291,
     "Dimensioning tool",
     524,
     {"Pick first dimensioning point", "Pick second dimensioning point",
      "Pick dimension text position"}},
    {33305,
     "Align selected elements to a model element",
     kArrowCursor,
     {"Pick element with which to align"}},
    {33308,
     "General tranformation of selection, by matching 2 points with other 2",
     kArrowCursor,
     {"Pick first source point", "Pick first destination point", "Pick second source point",
      "Pick second destination point"}},
    {33331, "Tool for moving this layer", 311, kMovePrompts},
    {33379, "Tool for viewing/changing properties of routing paths", 477, kOwnText},
    {33385,
     "Tool for setting lead-in",
     1355,
     {"Pick lead-in path entry point", "Pick lead-in plunge point"}},
    {33388, "Tool for setting plunge point", 1355, {kPickNearPrompt}},
    {33450,
     "Move parallel to itself",
     567,
     {"Pick a trace", "Pick point to move to", "Pick starting point", "Pick move-to point"}},
    {33451,
     "Move trace parallel to itself by dragging endpoint",
     568,
     {"Pick trace endpoint", "Pick point to move to", "Pick starting point", "Pick move-to point"}},
    {33452, "Moves two traces connected at a vertex", 569, kVertexPrompts},
    {33453,
     "Move the chamfer and rails as a group",
     570,
     {"Pick chamfer to shift", "Pick point to move to"}},
    {33454,
     "Parallel to itself while keeping vertex junctions",
     573,
     {"Pick a trace", "Pick point to move to"}},
    {33455, "Stretch trace by dragging from an endpoint", 307, kStretchPrompts},
    {33456, "Stretch traces joined at vertex", 571, kVertexPrompts},
    {33457, "Drag an existing chamfer along the rails", 572, kChamferMovePrompts},
    {33458, "Insert a new chamfer", 563, kChamferInsertPrompts},
    {33459, "Insert, delete or move a chamfer", 561, kChamferMovePrompts, 563, 564,
     "Pick joint where chamfer will be inserted", "Pick the chamfer trace to remove"},
    {33485,
     "Tool to set precedences in selection",
     582,
     {"Click on the box that comes next in order"},
     kSame,
     1356,
     nullptr,
     "Click to decrement"},
    {33537, "Insert arrow", kArrowCursor, {"Pick head of arrow", "Pick tail of arrow"}},
    {33569,
     "Select elements in net closest to cursor",
     617,
     {"Click to select (Shift adds, Ctrl removes)"},
     618,
     619},
    {33636,
     "Tool to move one layer by picking an element",
     311,
     {"Pick an element from the layer to move", "Pick corresponding element on other layer"}},
    {33655, "Tool to trim pairs of traces", 632, {"Pick first trace", "Pick second trace"}},
    {33659, "Tool for inserting break tabs in a routing path", 634, kOwnText},
    {33730,
     "Select elements which are electrically connected starting at cursor",
     617,
     {"Click on an element"},
     618,
     619},
    {33731,
     "Tool to show midpoints/endpoints at a given location",
     1357,
     {"Click over a pad (CPx, SPx, DRI or PAD layers)"}},
    {33732,
     "Tool to mark the midpoint between two clicks",
     1355,
     {"Pick first point", "Pick second point"}},
    {33735,
     "Insert arc chamfers of given radius",
     563,
     {"Pick joint where chamfer will be inserted"}},
    {33738, "Insert a rectangular polygon", 294, kRectanglePrompts},
    {33744,
     "Tool for selecting contiguous elements, starting from picked element",
     306,
     {"Pick a starting element"},
     1358,
     2067},
    {33755, "Insert a round polygon", 288, kCirclePrompts},
    {33765,
     "Tool for shaving pads",
     1355,
     {"Pick the pad to shave", "Pick the width of the shave ('X' to type)"}},
    {33937, "Insert a component", kArrowCursor, kOwnText},
    {33996,
     "Insert by entering a sequence of straight edges",
     295,
     {"Pick starting point", "Click/Enter for next vertex (to align use: Ctrl+Shift+J)"}},
    {34000, "Activate/deactivate select by line tool", 869, kSelectPrompts, 870, 871},
    {34066, "Delete vertex connecting two straigths", 1353, {"Pick vertex"}},
    {34071, "Tool to change reference designator", 894, {kComponentPrompt}},
    {34072, "Tool for changing the orientation of one component", 610, {kComponentPrompt}},
    {34073, "Tool to convert to text data in a frame", 283, {"Drag a frame around the elements"}},
    {34082, "Set plunge at middle of the edge", 1355, {"Click near the edge"}},
    {34094,
     "Same as Brake Traces... but using a line instead of rectangle",
     305,
     {"Pick start of segment", "Pick end of segment"}},
    {34109, "Generate check point layer and CSV file", 294, kRectanglePrompts},
    {34118, "Between two elements", 486, kTwoElementPrompts},
    {34120,
     "Select an element and all others of the same D Code",
     610,
     {"Click on element"},
     611,
     612},
};

// Scans the table from the top. The result points into the constant table and stays valid for the
// whole run; null means the command has no row, and the caller must test for it.
const LOOK_ROW* FindRow(std::uint32_t command) {
    const auto* row = std::find_if(std::begin(kLookRows), std::end(kLookRows),
                                   [command](const LOOK_ROW& r) { return r.tool == command; });
    return row == std::end(kLookRows) ? nullptr : row;
}

// Counts the prompts up to the first null, then clamps the step to that range. With two prompts,
// step 5 gives min(5, 1) = 1, the second text, and step -1 gives 0, the first. A null between two
// texts would hide those after it.
const char* StepPrompt(const StepPrompts& prompts, std::int32_t step) {
    std::size_t count = 0;
    // The size test comes first because a row with all four places filled has no null to stop at.
    while (count < prompts.size() && prompts[count] != nullptr) {
        ++count;
    }
    // Without this return, count - 1 would wrap round to the largest std::size_t and the index
    // would run past the array.
    if (count == 0) {
        return nullptr;
    }
    // The step is raised to at least 0 before the cast; a negative value cast to std::size_t would
    // become huge and pick the last prompt instead of the first.
    return prompts[std::min(static_cast<std::size_t>(std::max(step, 0)), count - 1)];
}

// Starts from the plain cursor and the step's prompt, then lets a lone modifier replace either one
// independently of the other. Row 33459 at step 1 shows cursor 561 and the move-to text; with
// Shift it shows 563 and the joint prompt, with Ctrl 564 and the removal prompt. Row 32814 changes
// only its cursor, to 309 or 310.
TOOL_LOOK RowLook(const LOOK_ROW& row, const TOOL_LOOK_CONTEXT& context) {
    // Shift and Ctrl together, or either one with Alt, give the plain look. The two flags can
    // therefore not both be true, and the order of the tests below does not matter.
    const bool shiftAlone = context.shift && !context.ctrl && !context.alt;
    const bool ctrlAlone = context.ctrl && !context.shift && !context.alt;
    TOOL_LOOK look{row.cursor, {}};
    const char* prompt = StepPrompt(row.prompts, context.step);
    // Without the kSame test the marker itself, 65535, would go out as a cursor id.
    if (shiftAlone && row.shiftCursor != kSame) {
        look.cursor = row.shiftCursor;
    }
    if (ctrlAlone && row.ctrlCursor != kSame) {
        look.cursor = row.ctrlCursor;
    }
    if (shiftAlone && row.shiftPrompt != nullptr) {
        prompt = row.shiftPrompt;
    }
    if (ctrlAlone && row.ctrlPrompt != nullptr) {
        prompt = row.ctrlPrompt;
    }
    // The row comes from the table, so this second search by its command finds a text.
    look.prompt = prompt != nullptr ? prompt : ToolCommandText(row.tool);
    return look;
}

} // namespace

std::string ToolCommandText(std::uint32_t command) {
    const LOOK_ROW* row = FindRow(command);
    if (row == nullptr) {
        return {};
    }
    return row->text;
}

// RowLook needs only the step and the modifiers; the pivot, measuring, unit and script fields are
// read in the switch alone. A tool in the switch still needs a row, because without one the
// function returns before reaching it. What the switch sets wins over the row, so a change to such
// a row may not show.
TOOL_LOOK LookupToolLook(std::uint32_t command, const TOOL_LOOK_CONTEXT& context) {
    const LOOK_ROW* row = FindRow(command);
    if (row == nullptr) {
        return {};
    }
    TOOL_LOOK look = RowLook(*row, context);
    switch (command) {
    case kToolZoom:
        // Unlike the row cursors, this one answers to any modifier in any combination, including
        // Alt, for which a row has no field. The prompt stays.
        if (context.shift || context.ctrl || context.alt) {
            look.cursor = 303;
        }
        break;
    case kToolRotate:
    case kToolMirrorX:
    case kToolMirrorY:
        // The row's look holds only at step 0 with the pivot at the cursor. Otherwise the whole
        // look, cursor and prompt, becomes the arrow and the command text, and a modifier makes no
        // difference.
        if (context.step != 0 || !context.pivotAtCursor) {
            look = {kArrowCursor, ToolCommandText(command)};
        }
        break;
    case kToolMeasure:
        // Only the prompt changes; the cursor found by RowLook stays.
        if (context.measuringElements) {
            look.prompt = "Pick an element";
        }
        break;
    case kToolCalibrate:
        // The row's text asks for a frame in centimetres, so inch units need a text with their own
        // size.
        if (context.inchUnits) {
            look.prompt = "Move UR corner to make a 2 inch frame then press Enter";
        }
        break;
    case kToolWaitForPoint:
        // Taken over even when the script gave no text, so the row's own text never appears as
        // this tool's prompt.
        look.prompt = context.scriptText;
        break;
    default:
        break;
    }
    return look;
}

// Builds a new list on each call, which the caller may sort or change without touching the table.
std::vector<std::uint32_t> ToolCommandIds() {
    std::vector<std::uint32_t> ids;
    ids.reserve(std::size(kLookRows));
    for (const LOOK_ROW& row : kLookRows) {
        ids.push_back(row.tool);
    }
    return ids;
}

} // namespace kv::view
