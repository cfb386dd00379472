#include "../board/command_board.hpp"
#include "edit/pads/filleting.hpp"
#include "edit/pads/teardrop_fan.hpp"
#include "foundation/numbers/database_units.hpp"
#include "recorded_statements.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace kv {

namespace {

// The geometry of one teardrop, pad and trace in 10 nm units: a 1 mm pad
// (radius 50000) and a 0.2 mm trace (half width 10000).
constexpr std::int32_t kRadius = 50000;
constexpr std::int32_t kHalfWidth = 10000;

std::vector<END_PTS> Fan(const TEARDROP_END& end) {
    std::vector<END_PTS> made;
    const int added = AddTeardropFan(end, [&made](const END_PTS& s) { made.push_back(s); });
    EXPECT_EQ(added, static_cast<int>(made.size()));
    return made;
}

TEST(TeardropFanTest, TheFanFillsTheWedgeFromTheApex) {
    // A trace along x through the centre: one symmetric pair from the apex
    // at 1.5 R - h, no axis trace.
    const std::vector<END_PTS> centred =
        Fan({{0, 0}, {60000, 0}, {{0, 0}, {200000, 0}}, 65000, kRadius, kHalfWidth});
    ASSERT_EQ(centred.size(), 2U);
    for (const END_PTS& s : centred) {
        EXPECT_EQ(s.start, (lPOINT{65000, 0}));
        EXPECT_NE(s.end.y, 0);
        // The far end lies on the reach R - h, so the trace's edge meets the pad's.
        EXPECT_NEAR(std::hypot(s.end.x, s.end.y), kRadius - kHalfWidth, 1.5);
    }
    EXPECT_EQ(centred[0].end.x, centred[1].end.x);
    EXPECT_EQ(centred[0].end.y, -centred[1].end.y);

    // A trace that passes 20000 beside the centre: the apex lies on the
    // trace's line, 65000 from the centre, with a trace along the axis.
    const std::vector<END_PTS> aside =
        Fan({{0, 0}, {56569, 20000}, {{0, 20000}, {200000, 20000}}, 65000, kRadius, kHalfWidth});
    ASSERT_EQ(aside.size(), 3U);
    for (const END_PTS& s : aside) {
        EXPECT_NEAR(s.start.x, 61847, 1);
        EXPECT_NEAR(s.start.y, 20000, 1);
    }
    const auto axis = std::count_if(aside.begin(), aside.end(), [](const END_PTS& s) {
        // On the line from the centre through the apex.
        return std::abs(static_cast<double>(s.end.x) * s.start.y -
                        static_cast<double>(s.end.y) * s.start.x) < 65000.0 * 2;
    });
    EXPECT_EQ(axis, 1);

    // An apex just beyond the reach: the fan's traces would be shorter than
    // the half width, so none is added.
    EXPECT_TRUE(
        Fan({{0, 0}, {60000, 0}, {{0, 0}, {200000, 0}}, 40500, kRadius, kHalfWidth}).empty());
}

TEST(TeardropFanTest, FanTracesOverlapByTenMicrons) {
    const int saved = ResolutionFactor();
    struct Case {
        int factor;
        std::int32_t width;
        std::int32_t step;
    };
    // 0.2 mm at 1 nm steps 190 microns; at 10 nm the same; a trace no wider
    // than the overlap keeps its width.
    for (const Case& c : {Case{1000, 200000, 190000}, Case{100, 20000, 19000},
                          Case{100, 1000, 1000}, Case{1000, 5000, 5000}}) {
        SetResolutionFactor(c.factor);
        EXPECT_EQ(TeardropStepWidth(c.width), c.step) << c.factor << " " << c.width;
    }
    SetResolutionFactor(saved);
}

TEST(TeardropFanTest, LinesMeetCirclesOnEitherSide) {
    struct Case {
        lPOINT centre;
        END_PTS line;
        bool meets;
        std::set<std::pair<std::int32_t, std::int32_t>> points;
    };
    const Case cases[] = {
        {{0, 0}, {{3, -10}, {3, 10}}, true, {{3, 4}, {3, -4}}},
        {{0, 0}, {{-10, 3}, {10, 3}}, true, {{4, 3}, {-4, 3}}},
        {{100, 100}, {{103, 0}, {103, 50}}, true, {{103, 104}, {103, 96}}},
        // Through the centre at 45 degrees: x rounded, y from the circle.
        {{0, 0}, {{-10, -10}, {10, 10}}, true, {{4, 3}, {-4, -3}}},
        {{0, 0}, {{6, -10}, {6, 10}}, false, {{6, -10}, {6, 10}}},
        {{0, 0}, {{-10, 20}, {10, 0}}, false, {{-10, 20}, {10, 0}}},
    };
    for (const Case& c : cases) {
        END_PTS s = c.line;
        EXPECT_EQ(IntersectLineWithCircle(c.centre, 5, s), c.meets);
        EXPECT_EQ((std::set<std::pair<std::int32_t, std::int32_t>>{{s.start.x, s.start.y},
                                                                   {s.end.x, s.end.y}}),
                  c.points)
            << c.line.start.x << "," << c.line.start.y;
    }
    EXPECT_EQ(ScalePointUniform({5, -5}, 0.5), (lPOINT{3, -3}));
}

class FilletingTest : public CommandBoardTest {
protected:
    FilletingTest() {
        d10 = RoundDCode(10, 2 * kRadius);
        d11 = RoundDCode(11, 2 * kHalfWidth);
        target.layers.Set(1, true);
    }

    void Trace(END_PTS segment, std::uint32_t dcode) const {
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, dcode);
        AddStraightElement(segment);
    }

    // Two pads 300000 apart joined centre to centre, two 124000 apart, and
    // a rectangular pad (D12) with a trace leaving it.
    void PlaceTeardropPads() {
        const POSITION at{kUnselectedBank, 1, 1};
        for (const lPOINT p : {lPOINT{0, 0}, {300000, 0}, {0, 500000}, {124000, 500000}}) {
            Pad(at, p, d10);
        }
        Trace({{0, 0}, {300000, 0}}, d11);
        Trace({{0, 500000}, {124000, 500000}}, d11);
        dcodes().SetDCodeShape(12, MakeShape(kShapeRect, 100000, 100000));
        Pad(at, {0, 900000}, dcodes().GetDCodeIndex(12));
        Trace({{0, 900000}, {200000, 900000}}, d11);
        ComputeActiveLayerRange();
    }

    // The start points of the D11 draws the run added.
    static std::set<std::pair<std::int32_t, std::int32_t>>
    FanApexes(const std::vector<std::string>& before) {
        std::set<std::pair<std::int32_t, std::int32_t>> apexes;
        const std::vector<std::string> after = DumpBoard();
        for (const std::string& line : after) {
            if (std::count(before.begin(), before.end(), line) != 0) {
                continue;
            }
            int x = 0;
            int y = 0;
            EXPECT_EQ(std::sscanf(line.c_str(), "k1 D11 %d,%d", &x, &y), 2) << line;
            apexes.insert({x, y});
        }
        return apexes;
    }

    FILLET_SETTINGS Snowman(double reduction, double centre) const {
        FILLET_SETTINGS settings;
        settings.flags = kFilletNewSnowmanDCodes | kFilletSizeFromTrace;
        settings.reduction = reduction;
        settings.centreFactor = centre;
        return settings;
    }

    std::uint32_t d11 = 0;
    FILLET_TARGET target;
};

TEST_F(FilletingTest, TeardropsFanIntoRoundPadsAtBothEndsOfATrace) {
    RecordedMacroStatements statements;
    SetFileServices(&statements);
    PlaceTeardropPads();
    const std::vector<std::string> before = DumpBoard();
    FILLET_SETTINGS settings;
    // Pairs at the apexes: 1.5 R - h from each centre of the long trace,
    // half the centre distance on the short one; the rectangular pad has
    // none.
    EXPECT_EQ(AddFilleting(settings, target), 8);
    SetFileServices(nullptr);
    EXPECT_EQ(FanApexes(before), (std::set<std::pair<std::int32_t, std::int32_t>>{
                                     {65000, 0}, {235000, 0}, {62000, 500000}}));
    EXPECT_EQ(platform.BoxTexts().back(), "Traces added = 8. D Codes set = 0");
    ASSERT_EQ(statements.statements.size(), 1U);
    EXPECT_EQ(statements.statements[0].code, kMacroAddTeardropFilleting);
    EXPECT_EQ(statements.statements[0].arguments, (MacroArguments{false, false, false, 0, 1.5}));
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
}

TEST_F(FilletingTest, TeardropDCodesAndTracesTooWideForThePad) {
    // A trace as wide as the pad gets nothing.
    Pad({kUnselectedBank, 1, 1}, {0, 0}, d10);
    Trace({{0, 0}, {300000, 0}}, RoundDCode(13, 2 * kRadius));
    ComputeActiveLayerRange();
    EXPECT_EQ(AddFilleting({}, target), 0);
    EXPECT_EQ(platform.BoxTexts().back(), "No fillets");

    // Teardrops of their own D-code: one made from the first new number.
    ClearAllBanks();
    PlaceTeardropPads();
    FILLET_SETTINGS own;
    own.flags |= kFilletNewTeardropDCode;
    own.firstNewDCode = 500;
    EXPECT_EQ(AddFilleting(own, target), 8);
    EXPECT_EQ(platform.BoxTexts().back(), "Traces added = 8. D Codes set = 1");
    EXPECT_EQ(CountLines("k1 D500 "), 8);
}

TEST_F(FilletingTest, SnowmanPadsComeOneTraceWidthPerPass) {
    // One pad with a 0.2 mm trace along x and a 0.4 mm one along y.
    Pad({kUnselectedBank, 1, 1}, {0, 0}, d10);
    Trace({{0, 0}, {300000, 0}}, d11);
    Trace({{0, 0}, {0, 300000}}, RoundDCode(13, 4 * kHalfWidth));
    ComputeActiveLayerRange();
    // The later REGION (the wider trace) comes first in the store, so its
    // pass comes first. Width 20000: offset 50000 x 0.4, diameter 2 (30000 x
    // 0.5 + 20000), 40000 in from the crossing at 70000; width 10000:
    // diameter 2 (40000 x 0.5 + 10000), 30000 in from 60000.
    EXPECT_EQ(AddFilleting(Snowman(0.5, 0.6), target), 2);
    EXPECT_EQ(platform.BoxTexts().back(), "Pads added = 2. D Codes set = 2");
    EXPECT_EQ(CountLines("k0 D100 0,30000"), 1);
    EXPECT_EQ(CountLines("k0 D101 30000,0"), 1);
    EXPECT_EQ(dcodes().Record(dcodes().GetDCodeIndex(100)).shape.x, 70000);
    EXPECT_EQ(dcodes().Record(dcodes().GetDCodeIndex(101)).shape.x, 60000);
}

TEST_F(FilletingTest, RefusedRunsLeaveTheBoardAsItWas) {
    struct Case {
        const char* name;
        FILLET_SETTINGS settings;
        const char* box;
    };
    FILLET_SETTINGS existing = Snowman(0.5, 0.6);
    existing.flags &= static_cast<std::uint8_t>(~kFilletNewSnowmanDCodes);
    const Case cases[] = {
        {"RF + PF = 1", Snowman(0.5, 0.5), "The settings RF=0.5 and PF=0.5 are inconsistent"},
        // No round D-code lies within the tolerance of the snowman's size.
        {"no D-code", existing, ""},
    };
    for (const Case& c : cases) {
        ClearAllBanks();
        ClearUndo();
        PlaceTeardropPads();
        const std::vector<std::string> before = Snapshot();
        EXPECT_EQ(AddFilleting(c.settings, target), -1) << c.name;
        EXPECT_EQ(Snapshot(), before) << c.name;
        ASSERT_FALSE(platform.BoxTexts().empty()) << c.name;
        EXPECT_NE(platform.BoxTexts().back().find(c.box), std::string::npos)
            << platform.BoxTexts().back();
    }
    ExpectFailuresLeaveBoard([this] { PlaceTeardropPads(); }, [this] { AddFilleting({}, target); });
}

TEST_F(FilletingTest, PadKindsThatTakeFillets) {
    struct Case {
        std::uint8_t kind;
        bool allowed;
    };
    const Case cases[] = {{kShapeRound, true},   {kShapeSquare, true},  {kShapeOctagon, true},
                          {kShapeRect, true},    {kShapeObround, true}, {kShapeRoundRect, true},
                          {kShapeTarget, false}, {kShapeCross, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(PadKindAllowsFillet(MakeShape(c.kind, 100, 60)), c.allowed) << int{c.kind};
    }
}

} // namespace

} // namespace kv
