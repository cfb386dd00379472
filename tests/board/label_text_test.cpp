#include "board/elements/label_text.hpp"
#include "board/tables/text_font_table.hpp"
#include "board_fixture.hpp"
#include "test_fonts.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace kv {
namespace {

// The test font at scale 1: A is the stroke (0,0)-(100,200) with advance
// 300, B the upright (0,0)-(0,200) with advance 200; the cell is 400 x 1000.
class LabelTextTest : public BoardTest {
protected:
    LabelTextTest() : engine(fonts.path) {
        fonts.Write("hroman", StandardFont(kTestGlyphs));
        label.height = 32767;
        label.font = static_cast<std::uint8_t>(FindTextFont("Roman"));
    }

    std::vector<END_PTS> Draw() {
        std::vector<END_PTS> strokes;
        EXPECT_TRUE(DrawLabel(engine, label, [&](const END_PTS& s) { strokes.push_back(s); }));
        return strokes;
    }

    TEST_FONT_FOLDER fonts;
    TEXT_ENGINE engine;
    LABEL_TEXT label;
};

TEST_F(LabelTextTest, OriginCodesPlaceTheTextAroundThePenPoint) {
    struct CASE {
        std::int8_t origin;
        double angle;
        END_PTS firstStroke;
        lPOINT penAfter;
    };
    // "AB" leaves the pen 500 along; half a line is 500, a quarter cell 100.
    const CASE cases[] = {
        {1, 0, {{0, 0}, {100, 200}}, {500, 0}},
        {3, 0, {{0, -500}, {100, -300}}, {500, -500}},
        {5, 0, {{-250, -250}, {-150, -50}}, {250, -250}},
        {9, 0, {{-500, -500}, {-400, -300}}, {0, -500}},
        {13, 0, {{100, -750}, {200, -550}}, {600, -750}},
        {17, 0, {{-600, 250}, {-500, 450}}, {-100, 250}},
        // The offset stays along the board's axes when the text turns.
        {5, 90, {{-250, -250}, {-450, -150}}, {-250, 250}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.origin));
        label.text = "AB";
        label.origin = c.origin;
        label.angle = c.angle;
        label.pen = {0, 0};
        const std::vector<END_PTS> strokes = Draw();
        ASSERT_EQ(strokes.size(), 2U);
        EXPECT_EQ(strokes[0], c.firstStroke);
        EXPECT_EQ(label.pen, c.penAfter);
    }
}

TEST_F(LabelTextTest, CarriageReturnsStartLinesFromThePenPoint) {
    label.pen = {1000, 1000};
    label.lineSpacing = 0.5;
    label.charSpacing = 1.0;
    label.text = "AB\r\nB";
    const std::vector<END_PTS> strokes = Draw();
    ASSERT_EQ(strokes.size(), 3U);
    // B one advance of A doubled along.
    EXPECT_EQ(strokes[1], (END_PTS{{1600, 1000}, {1600, 1200}}));
    // After the CR the pen point is the line's start; the LF steps 1.5 lines.
    EXPECT_EQ(label.lineStart, (lPOINT{1000, 1000}));
    EXPECT_EQ(strokes[2], (END_PTS{{1000, -500}, {1000, -300}}));
    EXPECT_EQ(label.pen, (lPOINT{1400, -500}));
}

TEST_F(LabelTextTest, NoFontOrNoHeightDrawsNothing) {
    label.text = "A";
    label.height = 0;
    int strokes = 0;
    EXPECT_FALSE(DrawLabel(engine, label, [&](const END_PTS&) { ++strokes; }));
    label.height = 32767;
    std::filesystem::remove(fonts.path + "/hroman.fnt");
    EXPECT_FALSE(DrawLabel(engine, label, [&](const END_PTS&) { ++strokes; }));
    EXPECT_EQ(TakeErrorCount(), 1) << "the missing file is shown";
    EXPECT_EQ(strokes, 0);
}

} // namespace
} // namespace kv
