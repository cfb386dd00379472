/*
 * Lays out short labels in a box and compares the strokes that come back. LayoutLabel fixes the
 * placement and LabelStrokes turns it into line segments, using a font file that the fixture
 * writes to a scratch folder. Whether mirroring and rotation reach the label depends on a globally
 * installed settings service, which the tests switch and the destructor removes.
 */
#include "board/elements/label_strokes.hpp"
#include "board/store/board_services.hpp"
#include "board_fixture.hpp"
#include "test_fonts.hpp"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace kv {
namespace {

class FollowingLabels : public BoardSettingsServices {
public:
    bool ApplyComponentRotateMirror() override { return true; }
};

// The test font as "ODB Standard": A is one slanted stroke, B one upright
// stroke at the left of its cell.
class LabelStrokesTest : public BoardTest {
protected:
    LabelStrokesTest() { fonts.Write("odb", StandardFont(kTestGlyphs)); }
    ~LabelStrokesTest() override { SetBoardSettingsServices(nullptr); }

    // The height is fixed at 1000, so differences between results come from the text, box,
    // mirroring or angle.
    static std::vector<END_PTS> Layout(const char* text, const lRECT& box, bool mirror,
                                       double angle) {
        return LabelStrokes(LayoutLabel(text, box, 1000, mirror, angle));
    }

    TEST_FONT_FOLDER fonts;
};

TEST_F(LabelStrokesTest, LabelsStandUprightUnlessTheSettingLetsThemFollow) {
    const lRECT origin{0, 0, 0, 0};
    const std::vector<END_PTS> upright = Layout("AB", origin, false, 0);
    ASSERT_EQ(upright.size(), 2U);
    // Centred on the strokes' extent.
    lRECT extent = kEmptyRect;
    for (const END_PTS& s : upright) {
        extent.IncludePoint(s.start.x, s.start.y);
        extent.IncludePoint(s.end.x, s.end.y);
    }
    // Minimum and maximum cancel out when the extent is centred on zero. A difference of 1 is
    // allowed because an odd extent has no whole centre.
    EXPECT_LE(std::abs(extent.minx + extent.maxx), 1);
    EXPECT_LE(std::abs(extent.miny + extent.maxy), 1);

    // The centre is ((990 + 1010) / 2, (1990 + 2010) / 2) = (1000, 2000), which the expected
    // points below are moved by.
    const lRECT box{990, 1990, 1010, 2010};
    const lPOINT centre{1000, 2000};
    struct CASE {
        bool follow;
        bool mirror;
        double angle;
        // Where a point (a, b) of the upright label goes, from the box centre.
        lPOINT (*place)(lPOINT);
    };
    const CASE cases[] = {
        {false, true, 90, [](lPOINT p) { return p; }},
        {true, false, 0, [](lPOINT p) { return p; }},
        {true, true, 0,
         [](lPOINT p) {
             return lPOINT{-p.x, p.y};
         }},
        {true, false, 90,
         [](lPOINT p) {
             return lPOINT{-p.y, p.x};
         }},
        {true, true, 90,
         [](lPOINT p) {
             // Mirroring comes before the turn: (a, b) becomes (-a, b), and 90 degrees make that
             // (-b, -a). The other order would give (b, a).
             return lPOINT{-p.y, -p.x};
         }},
        {true, false, 180,
         [](lPOINT p) {
             return lPOINT{-p.x, -p.y};
         }},
    };
    FollowingLabels following;
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.follow << " " << c.mirror << " " << c.angle);
        // Without a service the label ignores mirror and angle, as the first case shows with
        // mirroring on and 90 degrees.
        SetBoardSettingsServices(c.follow ? &following : nullptr);
        const std::vector<END_PTS> placed = Layout("AB", box, c.mirror, c.angle);
        ASSERT_EQ(placed.size(), upright.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].start, c.place(upright[i].start) + centre);
            EXPECT_EQ(placed[i].end, c.place(upright[i].end) + centre);
        }
    }
}

TEST_F(LabelStrokesTest, ANarrowCharacterStandsAtTheBoxCentreTruncatedTowardZero) {
    struct CASE {
        lRECT box;
        std::int32_t x;
    };
    const CASE cases[] = {
        {{0, 0, 5, 0}, 2},
        {{-5, 0, 0, 0}, -2},
        {{7, 7, 7, 7}, 7},
    };
    // The box from -5 to 0 has its middle at -2.5 and gives -2, where rounding down would give -3.
    for (const CASE& c : cases) {
        const std::vector<END_PTS> placed = Layout("B", c.box, false, 0);
        ASSERT_EQ(placed.size(), 1U);
        EXPECT_EQ(placed[0].start.x, c.x);
        EXPECT_EQ(placed[0].end.x, c.x);
        // The two ends add up to twice the centre when the stroke is centred vertically, whatever
        // its length.
        EXPECT_EQ(placed[0].start.y + placed[0].end.y, 2 * c.box.Centre().y);
    }
}

TEST_F(LabelStrokesTest, NothingToStrokeGivesAnEmptyListWithoutAMessage) {
    EXPECT_TRUE(Layout("", {0, 0, 10, 10}, false, 0).empty());
    // Here the height is 0, so there is text but nothing to draw.
    EXPECT_TRUE(LabelStrokes(LayoutLabel("AB", {0, 0, 10, 10}, 0, false, 0)).empty());
    EXPECT_TRUE(LabelStrokes(LABEL_LAYOUT{}).empty());
    std::filesystem::remove(fonts.path + "/odb.fnt");
    // Closing the font makes the engine go back to the file just removed, instead of using one it
    // still holds open.
    ProgramTextEngine().CloseFontFile();
    EXPECT_TRUE(Layout("AB", {0, 0, 10, 10}, false, 0).empty());
    EXPECT_EQ(TakeErrorCount(), 0);
}

} // namespace
} // namespace kv
