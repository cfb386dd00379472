#include "../board/command_board.hpp"
#include "board/elements/element_bbox.hpp"
#include "edit/polygon_outlines.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "job/settings/cam_settings.hpp"
#include "recorded_statements.hpp"

#include <string>
#include <vector>

namespace kv {

namespace {

// Kind, layer and box of every element, sorted: what the outlines leave.
std::vector<std::string> Boxes() {
    return SortedElementLines([](const DBP& dbp, POSITION position, std::uint32_t number) {
        const lRECT box = ElementBBox(dbp, true);
        return FormatString("k%d D%u L%d %d,%d,%d,%d", dbp.region->kind, number, position.layer,
                            box.minx, box.miny, box.maxx, box.maxy);
    });
}

class PolygonOutlinesTest : public CommandBoardTest {
protected:
    PolygonOutlinesTest() {
        d12 = RoundDCode(12, 40);
        d20 = RoundDCode(20, 60);
    }

    // Layer 1: a pad of 100 at the origin, one of 40 at (1000, 0) and a
    // 60-wide trace from (0, 500) to (1000, 500).
    void Place(int layer = 1) const {
        const POSITION at{kUnselectedBank, layer, 1};
        Pad(at, {0, 0}, d10);
        Pad(at, {1000, 0}, d12);
        OpenRegion(at, kStraight, d20);
        AddStraightElement({{0, 500}, {1000, 500}});
    }

    static int Run(std::uint8_t flags, std::initializer_list<int> layers, int destination = 0,
                   std::int32_t margin = 20, std::int32_t minimumSize = 50) {
        OUTLINES_SETTINGS settings{flags, minimumSize, margin, margin};
        OUTLINES_TARGET target;
        for (const int layer : layers) {
            target.layers.Set(layer, true);
        }
        target.destination = destination;
        target.fTraceDCode = 500;
        return GeneratePolygonOutlines(settings, target);
    }

    std::uint32_t d12 = 0;
    std::uint32_t d20 = 0;
};

// In place every outlined element gives way to its outline grown by the
// margin (10 on each side here); a pad below the minimum size stays, and so
// do traces unless asked for.
TEST_F(PolygonOutlinesTest, InPlaceOutlinesReplaceTheirElements) {
    struct Case {
        std::uint8_t flags;
        int made;
        std::vector<std::string> left;
    };
    const std::vector<Case> cases = {
        {0,
         1,
         {"k0 D12 L1 980,-20,1020,20", "k1 D20 L1 -30,470,1030,530", "k3 D10000 L1 -60,-60,60,60"}},
        {kOutlinesTraces,
         2,
         {"k0 D12 L1 980,-20,1020,20", "k3 D10000 L1 -40,460,1040,540",
          "k3 D10000 L1 -60,-60,60,60"}},
    };
    for (const Case& c : cases) {
        ClearAllBanks();
        ClearUndo();
        Place();
        const std::vector<std::string> before = Snapshot();
        EXPECT_EQ(Run(c.flags, {1}), c.made) << int{c.flags};
        EXPECT_EQ(Boxes(), c.left) << int{c.flags};
        EXPECT_EQ(platform.StatusText(), CountText(c.made, "polygon", "generated", false));
        EXPECT_TRUE(UndoLastStep());
        EXPECT_EQ(Snapshot(), before);
    }
}

// The first source layer that gives outlines writes into the destination,
// the next one into the layer after it; the sources stay, and with the
// clear bit what the destinations held goes first.
TEST_F(PolygonOutlinesTest, DestinationsFollowTheSourceLayers) {
    Place(2);
    Place(5);
    Square({kUnselectedBank, 11, 1}, {5000, 5000}, 100);
    EXPECT_EQ(Run(kOutlinesClearDestination, {2, 5}, 10), 2);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "k0 D10 L2 -50,-50,50,50", "k0 D10 L5 -50,-50,50,50",
                           "k0 D12 L2 980,-20,1020,20", "k0 D12 L5 980,-20,1020,20",
                           "k1 D20 L2 -30,470,1030,530", "k1 D20 L5 -30,470,1030,530",
                           "k3 D10000 L10 -60,-60,60,60", "k3 D10000 L11 -60,-60,60,60"}));
}

// F-trace contours: the outline drawn with the tools' F D-code, no polygon.
TEST_F(PolygonOutlinesTest, FTraceContoursDrawTheOutline) {
    Place();
    const int made = Run(kOutlinesFTraces, {1}, 3);
    EXPECT_GT(made, 0);
    EXPECT_EQ(CountLines("k3 "), 0);
    EXPECT_EQ(CountLines(" L3/"), made);
    EXPECT_EQ(CountLines("D500 "), made) << "drawn with the F D-code made from 500";
    EXPECT_EQ(platform.StatusText(), CountText(made, "F trace", "generated", false));
}

// A refused run reports why and leaves the board as it was.
TEST_F(PolygonOutlinesTest, ErrorsLeaveTheBoardAsItWas) {
    Place();
    const std::vector<std::string> before = Snapshot();
    // The pad of 100 cannot shrink by 120.
    EXPECT_EQ(Run(0, {1}, 0, -240), -1);
    EXPECT_EQ(platform.BoxTexts().back(), "Margin too big for D Code 10");
    EXPECT_EQ(Snapshot(), before);
    // The second source layer's outlines would go beyond layer 255.
    Place(2);
    const std::vector<std::string> two = Snapshot();
    EXPECT_EQ(Run(0, {1, 2}, 255), -1);
    EXPECT_NE(platform.BoxTexts().back().find("Layer number higher than 255"), std::string::npos)
        << platform.BoxTexts().back();
    EXPECT_EQ(Snapshot(), two);
    dcodes().SetDCodeShape(10, DC_SHAPE());
    EXPECT_EQ(Run(0, {1}), -1);
    EXPECT_NE(platform.BoxTexts().back().find("The shape of D10 is undefined"), std::string::npos)
        << platform.BoxTexts().back();
    EXPECT_EQ(Snapshot(), two);
}

TEST_F(PolygonOutlinesTest, FailuresLeaveTheBoardAsItWas) {
    ExpectFailuresLeaveBoard([this] { Place(); }, [] { Run(kOutlinesTraces, {1}); });
}

TEST_F(PolygonOutlinesTest, EveryRunRecordsItsStatement) {
    RecordedMacroStatements statements;
    SetFileServices(&statements);
    Place();
    Run(kOutlinesClearDestination | kOutlinesInsideFrame, {1}, 4);
    SetFileServices(nullptr);
    ASSERT_EQ(statements.statements.size(), 1U);
    EXPECT_EQ(statements.statements[0].code, kMacroGenerateOutlines);
    EXPECT_EQ(statements.statements[0].arguments, (MacroArguments{false, true, false, true}));
}

// The settings text reads back what it writes; margins are kept doubled.
TEST_F(PolygonOutlinesTest, TheSettingsTextRoundTrips) {
    const int units = DisplayUnits();
    SetDisplayUnits(kUnitsInch);
    OUTLINES_SETTINGS settings{kOutlinesTraces, 0, 0, 0};
    EXPECT_TRUE(ParseOutlinesSettingsText("F=Yes, TracesAlso=false, MinSize=0.01, XMargin=0.5, "
                                          "YMargin=0.25, DCode=12",
                                          settings));
    EXPECT_EQ(settings.flags, kOutlinesFTraces);
    EXPECT_EQ(settings.minimumSize, MilsToDbUnits(10));
    EXPECT_EQ(settings.xMargin2, 2 * MilsToDbUnits(500));
    EXPECT_EQ(settings.yMargin2, 2 * MilsToDbUnits(250));
    EXPECT_EQ(OutlinesSettingsText(settings),
              "TracesAlso=False, F=True, MinSize=0.01, XMargin=0.5, YMargin=0.25");
    const OUTLINES_SETTINGS kept = settings;
    const std::size_t boxes = platform.BoxTexts().size();
    EXPECT_FALSE(ParseOutlinesSettingsText("XMargin=99999", settings));
    EXPECT_FALSE(ParseOutlinesSettingsText("Colour=red", settings));
    EXPECT_EQ(platform.BoxTexts().size(), boxes + 2) << "error 136 for each";
    EXPECT_EQ(settings.xMargin2, kept.xMargin2);
    EXPECT_EQ(settings.flags, kept.flags);
    SetDisplayUnits(units);
}

} // namespace

} // namespace kv
