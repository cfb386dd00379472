/*
 * Checks the key tables of the view: cycling through the trace editing tools, and the cell a key
 * gives with its modifiers.
 */
#include "view/input/view_keys.hpp"

#include <gtest/gtest.h>

namespace kv::view {

namespace {

// Shift steps up and Ctrl steps down within 33450 to 33458, wrapping at both ends. The second
// argument is the tool used last.
TEST(ViewKeysTableTest, F8StepsThroughTheTraceEditingToolsAndWraps) {
    EXPECT_EQ(CycleTraceEditTool(33458, 33452, kKeyShift), 33450U);
    EXPECT_EQ(CycleTraceEditTool(33450, 33452, kKeyCtrl), 33458U);
    EXPECT_EQ(CycleTraceEditTool(33453, 33452, kKeyShift), 33454U);
    // Without a trace-editing tool, or without a modifier: the last one.
    EXPECT_EQ(CycleTraceEditTool(0, 33452, kKeyShift), 33452U);
    EXPECT_EQ(CycleTraceEditTool(33453, 33452, 0), 33452U);
}

TEST(ViewKeysTableTest, AltOrAnUnknownKeyGivesNothing) {
    EXPECT_EQ(CellForModifiers(*LetterKeyRow('Q'), kKeyAlt), KEY_CELL{});
    EXPECT_EQ(CellForModifiers(*LetterKeyRow('Q'), kKeyAlt | kKeyShift), KEY_CELL{});
    EXPECT_EQ(LetterKeyRow('1'), nullptr);
    EXPECT_EQ(CellForModifiers(ViewKeyRow(ViewKey::kHome), kKeyCtrl).value, 32901U);
    EXPECT_TRUE(CellForModifiers(*LetterKeyRow('L'), kKeyShift).focusLayers);
}

} // namespace

} // namespace kv::view
