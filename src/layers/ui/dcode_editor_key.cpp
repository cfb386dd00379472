/*
 * Turns a key press in the D-code lists into an editor command id and runs nothing itself. Keys
 * whose meaning depends on Ctrl are settled in a switch; the other commands come from one table.
 */
#include "layers/ui/dcode_editor_key.hpp"

#include "layers/ui/dcode_editor_ids.hpp"

#include <utility>

namespace kv {

namespace {

// The keys that run the same command with or without Ctrl.
constexpr std::pair<int, int> kPlainKeys[] = {
    {Qt::Key_Insert, kCmdDCodeInsert},       {Qt::Key_Delete, kCmdDCodeDelete},
    {Qt::Key_B, kCmdDCodeShapeBlank},        {Qt::Key_C, kCmdDCodeShapeRound},
    {Qt::Key_E, kCmdDCodeShapeOctagon},      {Qt::Key_F, kCmdDCodeShapePolygon},
    {Qt::Key_H, kCmdDCodeShapeThermal},      {Qt::Key_L, kCmdDCodeShapeBullet},
    {Qt::Key_M, kCmdDCodeShapeCustom},       {Qt::Key_N, kCmdDCodeShapeTool},
    {Qt::Key_O, kCmdDCodeShapeObround},      {Qt::Key_Q, kCmdDCodeShapeRoundedRectangle},
    {Qt::Key_R, kCmdDCodeShapeRectangle},    {Qt::Key_S, kCmdDCodeShapeSquare},
    {Qt::Key_T, kCmdDCodeShapeTarget},       {Qt::Key_U, kCmdDCodeShapeUndefined},
    {Qt::Key_X, kCmdDCodeShapeDrawnObround}, {Qt::Key_Y, kCmdDCodeShapeDrawnTarget},
    {Qt::Key_F2, kCmdDCodeDimensions},
};

} // namespace

int DCodeEditorKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_Space:
        return kDCodeKeyShapePopup;
    case Qt::Key_A:
        return control ? kCmdDCodeSelectAll : 0;
    case Qt::Key_I:
        return control ? kCmdDCodeInvertSelection : 0;
    case Qt::Key_D:
        return control ? kCmdDCodeDeleteUnused : kCmdDCodeShapeDiamond;
    default:
        break;
    }
    // Modifiers are not looked at from here on, so Ctrl+C gives the round shape just as C does.
    for (const auto& [plain, command] : kPlainKeys) {
        if (plain == key) {
            return command;
        }
    }
    return 0;
}

} // namespace kv
