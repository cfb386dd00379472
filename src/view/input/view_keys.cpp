/*
 * Maps keys and their modifier state to the commands and actions the view carries out, from
 * constant tables. A caller fetches a row by letter or by ViewKey and then picks the cell for the
 * modifiers; the lookups keep no state and post nothing themselves. The trace-edit cycling is
 * separate: it calculates the next tool number from the current tool instead of reading a table.
 */
#include "view/input/view_keys.hpp"

#include "view/input/tool_state.hpp"

namespace kv::view {

namespace {

constexpr KEY_CELL Post(std::uint32_t id) {
    return {KeyAction::kPost, id, false};
}
constexpr KEY_CELL Criterion(std::uint32_t code) {
    return {KeyAction::kCriterion, code, false};
}
constexpr KEY_CELL Act(KeyAction action) {
    return {action, 0, false};
}
// Used by the L row, where the Layers list takes the focus once the command is posted; the
// Shift+Ctrl cell of that row moves the focus without any command.
constexpr KEY_CELL PostFocusingLayers(std::uint32_t id) {
    return {KeyAction::kPost, id, true};
}
constexpr KEY_CELL None{};

// One row per letter: no modifier, Shift, Ctrl, Shift+Ctrl.
constexpr std::array<KEY_ROW, 26> kLetterRows = {{
    {Post(32938), Post(32939), Post(57642), Post(33309)},                      // A
    {Post(33018), Post(32935), Post(32837), None},                             // B
    {Post(32903), Post(32928), Post(57634), Post(33165)},                      // C
    {Post(33030), Post(33012), Post(1252), None},                              // D
    {Post(32998), Post(32999), Post(33148), Act(KeyAction::kStepOutline)},     // E
    {Post(33016), Post(32930), Post(1253), None},                              // F
    {Post(32789), Post(1287), Post(1288), None},                               // G
    {Post(32997), Post(32807), Post(33604), None},                             // H
    {Post(1110), Post(33221), Post(1106), None},                               // I
    {Post(32833), Post(32843), Post(32839), Act(KeyAction::kAlignNextVertex)}, // J
    {Post(32862), Post(32864), Post(32862), Post(33307)},                      // K
    {Post(33035),
     PostFocusingLayers(33036),
     PostFocusingLayers(33037),
     {KeyAction::kNone, 0, true}},                                              // L
    {Post(32990), Post(32831), Post(32866), Post(33031)},                       // M
    {Post(33017), Post(32931), None, Act(KeyAction::kFocusNetField)},           // N
    {Post(32878), Post(32879), None, Post(1335)},                               // O
    {Criterion(1), Post(32802), None, Post(33065)},                             // P
    {Post(32840), Post(32842), Post(32841), Post(33636)},                       // Q
    {Post(1271), Post(33605), Post(32863), None},                               // R
    {Post(32814), Post(32804), None, Post(1331)},                               // S
    {Criterion(2), Post(32803), Post(32835), Post(34016)},                      // T
    {Criterion(0), Post(32805), Post(1232), Act(KeyAction::kRestoreStateByte)}, // U
    {Post(1096), Post(1097), Post(57637), Post(1098)},                          // V
    {Post(33061), Post(32815), Post(32816), Post(33095)},                       // W
    {Post(33253), Post(32892), Post(57635), None},                              // X
    {Post(33254), Post(32893), None, Criterion(4)},                             // Y
    {Post(1336), Post(32812), None, Act(KeyAction::kFocusZoomField)},           // Z
}};

// Backspace, plus, End, Home, zero and minus; Backspace and plus with no
// modifier step the current layer, zero with a pending layer number adds a
// digit (the view decides both).
constexpr std::array<KEY_ROW, 6> kOtherRows = {{
    {None, Post(32798), Post(32798), Post(33263)},
    {None, Post(32797), Post(32797), Post(33262)},
    {Post(33097), Post(33004), None, None},
    {Post(32811), Post(32810), Post(32901), Post(34078)},
    {Post(1251), Post(1260), Post(1261), Post(33009)},
    {Post(33034), Post(33033), None, None},
}};

// The cycle steps by plain arithmetic on the numbers, so this range must stay contiguous; in
// ToolId it runs from kToolMoveParallel to kToolNewChamfer without a gap.
constexpr std::uint32_t kFirstCycledTool = 33450;
constexpr std::uint32_t kLastCycledTool = 33458;

} // namespace

// The modifier sum is itself the column: 0 plain, 1 Shift, 2 Ctrl, 3 both. Alt adds 4 and so falls
// outside the row, which yields an empty cell with no action.
KEY_CELL CellForModifiers(const KEY_ROW& row, int modifiers) {
    if (modifiers < 0 || modifiers > (kKeyShift | kKeyCtrl)) {
        return {};
    }
    return row[static_cast<std::size_t>(modifiers)];
}

// Rows are indexed by distance from 'A', so 'C' reads row 2. Lower-case letters give null; the
// caller has to pass the upper-case one and check the result.
const KEY_ROW* LetterKeyRow(char letter) {
    if (letter < 'A' || letter > 'Z') {
        return nullptr;
    }
    return &kLetterRows[static_cast<std::size_t>(letter - 'A')];
}

// The enumerator is the row index, so ViewKey and kOtherRows must keep the same order. There is no
// range check here.
const KEY_ROW& ViewKeyRow(ViewKey key) {
    return kOtherRows[static_cast<std::size_t>(key)];
}

// Without a modifier, or when the current tool is not one of the cycled ones, the last used tool
// comes back. Shift is tested first, so Shift+Ctrl steps forward too. From 33458 Shift gives
// 33450, from 33450 Ctrl gives 33458, and from 33452 they give 33453 and 33451.
std::uint32_t CycleTraceEditTool(std::uint32_t current, std::uint32_t last, int modifiers) {
    if (!IsTraceEditTool(current) || current < kFirstCycledTool || current > kLastCycledTool) {
        return last;
    }
    if ((modifiers & kKeyShift) != 0) {
        return current == kLastCycledTool ? kFirstCycledTool : current + 1;
    }
    if ((modifiers & kKeyCtrl) != 0) {
        return current == kFirstCycledTool ? kLastCycledTool : current - 1;
    }
    return last;
}

} // namespace kv::view
