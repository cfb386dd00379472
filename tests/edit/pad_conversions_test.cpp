/*
 * Runs the conversions of full circles to round pads and of obround pads to traces on real board
 * records. Each test places selected elements on layer 1, sets the box answers where they matter,
 * converts, and compares the result with text lines or a snapshot. The lines are compared in text
 * order, so expected lists do not follow the order of placing.
 */
#include "../board/command_board.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "edit/flash/pad_conversions.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/arcs/arc.hpp"
#include "job/settings/cam_settings.hpp"

#include <string>
#include <vector>

namespace kv {

namespace {

// Selected elements of layer 1; D10 a round aperture 10 units wide.
class PadConversionsTest : public CommandBoardTest {
protected:
    PadConversionsTest() {
        // The settings are shared between tests, so they go back to their defaults before each
        // one.
        CamSettings() = CAM_SETTINGS{};
        d10 = RoundDCode(10, 10);
    }

    static void Circle(lPOINT centre, std::int32_t radius, std::uint32_t dcode) {
        OpenRegion({kSelectedBank, 1, 1}, kArc, dcode);
        AddArcElement(lARC::SetCircle(centre, radius));
    }
    void Obround(int number, std::int32_t x, std::int32_t y, double rotation, lPOINT at) {
        // The shape is set by D-code number, but the pad takes the index looked up afterwards.
        dcodes().SetDCodeShape(number, MakeShape(kShapeObround, x, y, rotation));
        Pad({kSelectedBank, 1, 1}, at, dcodes().GetDCodeIndex(number));
    }
    // "C d x,y" of each selected flash, or "x,y x,y C d" of each draw.
    static std::vector<std::string> Elements() {
        return SortedElementLines([](const DBP& dbp, const POSITION&, std::uint32_t) {
            const REGION& region = *dbp.region;
            const ELEMENT_RECORD& record = *dbp.element;
            const DC_SHAPE& shape = Board().dcodes->Record(region.dcode).shape;
            // The text carries shape.x alone, so the 40 by 40 obround reads "O 40".
            const std::string aperture =
                std::string(1, ShapeKindLetter(shape.kind)) + " " + std::to_string(shape.x);
            if (region.kind == kFlash) {
                const lPOINT p = static_cast<const FLASH_RECORD&>(record).point;
                return FormatString("%s %d,%d", aperture.c_str(), p.x, p.y);
            }
            if (region.kind == kStraight) {
                const END_PTS s = static_cast<const STRAIGHT_RECORD&>(record).segment;
                return FormatString("%d,%d %d,%d %s", s.start.x, s.start.y, s.end.x, s.end.y,
                                    aperture.c_str());
            }
            return std::string("arc ") + aperture;
        });
    }
};

// Circles of radius 100 drawn with the 10-wide aperture give pads of 200 when the box is answered
// No, and of 210, out to the line's outer edge, when answered Yes. Radius 150 gives 300 or 310.
TEST_F(PadConversionsTest, FullCirclesBecomeRoundPadsOfTheirDiameter) {
    struct CASE {
        platform::BoxAnswer answer;
        std::vector<std::string> expected;
    };
    const CASE cases[] = {
        {platform::BoxAnswer::No, {"C 200 0,0", "C 200 500,0", "C 300 0,500", "arc C 10"}},
        {platform::BoxAnswer::Yes, {"C 210 0,0", "C 210 500,0", "C 310 0,500", "arc C 10"}},
    };
    for (const CASE& c : cases) {
        ClearAllBanks();
        Circle({0, 0}, 100, d10);
        Circle({500, 0}, 100, d10);
        Circle({0, 500}, 150, d10);
        OpenRegion({kSelectedBank, 1, 1}, kArc, d10);
        // A quarter arc from (100,0) to (0,100): not a full circle, so it must stay an arc and out
        // of the count of 3.
        AddArcElement({{100, 0}, {0, 100}, {0, 0}, 100, 0});
        platform.boxes.answers = {c.answer};
        EXPECT_EQ(ConvertFullCirclesToPads(), 3);
        EXPECT_EQ(Elements(), c.expected);
        EXPECT_EQ(platform.StatusText(), "3 circles converted");
    }
}

// The trace takes the shorter side as its width and runs between the centres of the round ends: 60
// by 20 gives width 20 and length 60 - 20 = 40, so x goes from 80 to 120 about 100. D22 is turned
// 90 degrees and runs along y. D23 has equal sides, no longer one to follow, and stays a pad.
TEST_F(PadConversionsTest, ObroundPadsBecomeTracesAlongTheirLongerSide) {
    Obround(20, 60, 20, 0, {100, 100});
    Obround(21, 20, 60, 0, {100, 100});
    Obround(22, 60, 20, 90, {300, 100});
    Obround(23, 40, 40, 0, {500, 100});
    EXPECT_EQ(ConvertObroundPadsToTraces(), 3);
    const std::vector<std::string> expected = {"100,120 100,80 C 20", "300,80 300,120 C 20",
                                               "80,100 120,100 C 20", "O 40 500,100"};
    EXPECT_EQ(Elements(), expected);
    EXPECT_EQ(platform.StatusText(), "3 pads converted to traces");
}

// A D-code that cannot be made takes back the pads already removed.
TEST_F(PadConversionsTest, ADCodeThatCannotBeMadeChangesNothing) {
    // Asks for far more D-codes than there is room for, ignoring the failures, so that neither
    // conversion can make the round aperture it needs. D20 is among the numbers asked for here, so
    // shaping it below needs no free entry.
    for (std::int32_t number = 11; number < 2 * static_cast<std::int32_t>(kMaxDCodes); ++number) {
        std::uint32_t index = kNoDCode;
        dcodes().FindOrAddDCode(index, number);
    }
    Circle({0, 0}, 100, d10);
    Obround(20, 60, 20, 0, {100, 100});
    const std::vector<std::string> before = Snapshot();
    platform.boxes.answers = {platform::BoxAnswer::No};
    EXPECT_EQ(ConvertFullCirclesToPads(), -1);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(ConvertObroundPadsToTraces(), -1);
    EXPECT_EQ(Snapshot(), before);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_NE(platform.BoxTexts().back().find("Cannot"), std::string::npos)
        << platform.BoxTexts().back();
}

} // namespace

} // namespace kv
