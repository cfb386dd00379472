/*
 * Checks where the dots of a machine text fall when it has more than one line. The advance
 * reported for a text is compared with a table of angles and mirrorings, then with the real
 * distance between the dots of a one-line and a two-line text of the same form.
 */
#include "board/elements/machine_text.hpp"
#include "board/store/board_storage.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

// 7 dots high at 700 a text: 100 a dot, 800 a line.
TEXT_BLOCK_NODE DotText(const char* text, double angle, bool mirror) {
    TEXT_BLOCK_NODE node;
    node.text = text;
    node.fontName = "4X7";
    node.origin = {5000, -3000};
    node.form.height = 700;
    node.form.angle = angle;
    node.form.mirror = mirror;
    return node;
}

TEST(MachineTextTest, TheLineAdvanceTurnsWithTheTextAndAgainstTheLineFeed) {
    struct CASE {
        double angle;
        bool mirror;
        lPOINT advance;
    };
    // Turning (0, 800) by 90 degrees gives (-800, 0). Mirroring leaves the advance as it is.
    const CASE cases[] = {
        {0, false, {0, 800}},  {90, false, {-800, 0}}, {0, true, {0, 800}},
        {90, true, {-800, 0}}, {180, true, {0, -800}},
    };
    for (const CASE& row : cases) {
        SCOPED_TRACE(testing::Message() << row.angle << (row.mirror ? " mirrored" : ""));
        const TEXT_BLOCK_NODE one = DotText("I", row.angle, row.mirror);
        EXPECT_EQ(TextLineAdvance(one), row.advance);
        // The second line of a text lies one advance back from the first.
        const std::vector<lPOINT> first = MachineTextDots(one);
        const std::vector<lPOINT> both = MachineTextDots(DotText("I\r\nI", row.angle, row.mirror));
        // The dots of the first line come first and both lines list theirs in the same order, so
        // dot i of the second line is at first.size() + i. The size must match before that
        // indexing.
        ASSERT_EQ(both.size(), 2 * first.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(both[first.size() + i], first[i] - row.advance) << i;
        }
    }
}

} // namespace

} // namespace kv
