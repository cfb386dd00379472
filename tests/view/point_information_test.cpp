/*
 * Checks what is reported about the elements under the crosshair, both the list of covering
 * elements and their nets, and the crosshair tools that build on it. Most tests place a few pads
 * or traces with known D-codes, ask at a point and compare the text; one does so with an imported
 * Gerber file. The rest shave pads, select by a picked D-code and compute the tilted rectangle
 * that covers a row of polygon groups. View, tool table, status text and edit overlay are shared
 * state, so some tests save and restore what they change.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/reporting/messages.hpp"
#include "sample_boards.hpp"
#include "selection_board_fixture.hpp"
#include "units_fixture.hpp"
#include "view/navigate/covering_rectangle.hpp"
#include "view/navigate/crosshair_info.hpp"
#include "view/navigate/crosshair_tools.hpp"
#include "view/navigate/pad_shaving.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/selection_criteria.hpp"
#include "view/texts/point_texts.hpp"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kv::view {

namespace {

constexpr std::int32_t kMil = 10000;

// Keeps empty lines and whatever follows the last line break, since the tests count lines and
// index into them. An empty text gives one empty line, and "a\n\nb" gives three lines.
std::vector<std::string> SplitPointInfoLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

double PointInfoDegrees(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// A database of 10,000 units per mil shown in mil; D-code 12 a zero-width
// round aperture, 13 a 20-mil square.
class PointInformationTest : public SelectionBoardTest {
protected:
    PointInformationTest() {
        dcodes().SetDCodeShape(10, MakeShape(kShapeRound, 10 * kMil, 0));
        d12 = dcodes().GetOrAddDCodeIndex(12);
        dcodes().SetDCodeShape(12, MakeShape(kShapeRound, 0, 0));
        d13 = dcodes().GetOrAddDCodeIndex(13);
        dcodes().SetDCodeShape(13, MakeShape(kShapeSquare, 20 * kMil, 0));
    }
    DBP ZeroWidthTrace(int layer, lPOINT a, lPOINT b) {
        // AddStraightElement gets only the geometry; bank, layer, kind and D-code come from the
        // region opened just before, so the order matters. The new element is then read back as
        // the board's current one.
        OpenRegion({kUnselectedBank, layer, 1}, kStraight, d12);
        AddStraightElement({a, b});
        return Board().currentDbp;
    }
    DBP SquarePad(int layer, lPOINT p) {
        OpenRegion({kUnselectedBank, layer, 1}, kFlash, d13);
        AddFlashElement(p);
        return Board().currentDbp;
    }
    std::vector<std::string> Listed(lPOINT at) {
        return SplitPointInfoLines(ListElementsAtCrosshair(scope.job(), at));
    }

    // As a member this is set up before the constructor body runs and lasts as long as the
    // fixture, so the whole test works in mil.
    DisplayUnitsScope units{kUnitsMil, 1000};
    std::uint32_t d12 = 0;
    std::uint32_t d13 = 0;
};

TEST_F(PointInformationTest, EmptySpaceGivesTheFourLines) {
    const lPOINT at{5 * kMil, -3 * kMil};
    const std::string point = FormatPoint(at, " ");
    EXPECT_EQ(ListElementsAtCrosshair(scope.job(), at),
              "Crosshair center at: " + point +
                  "\nElements that overlap (cover) it:\n\n"
                  "No visible elements overlap " +
                  point);
}

TEST_F(PointInformationTest, ZeroWidthTraceListedOnlyThroughTheCrosshair) {
    ZeroWidthTrace(1, {0, 0}, {100 * kMil, 100 * kMil});
    const std::vector<std::string> through = Listed({50 * kMil, 50 * kMil});
    // Three heading lines, the third of them empty, come before the first element, which is
    // therefore at index 3.
    ASSERT_EQ(through.size(), 4u);
    EXPECT_NE(through[3].find("Trace"), std::string::npos) << through[3];
    // Ten units up is a thousandth of a mil, about 7 units square to the line, and already enough
    // to miss it. A result of 0 from rfind at position 0 means that the line starts with the text.
    EXPECT_EQ(Listed({50 * kMil, 50 * kMil + 10}).back().rfind("No visible elements overlap ", 0),
              0u);
}

TEST_F(PointInformationTest, PadsCoverByTheirOutlineOnVisibleLayersOnly) {
    SquarePad(1, {0, 0});
    SquarePad(2, {0, 0});
    // Both squares reach 10 mil from their centre, so (9, 9) is covered and gives 3 + 2 lines.
    // That point is 12.7 mil from the centre, outside a circle of the same width, so the square
    // outline must have been used.
    EXPECT_EQ(Listed({9 * kMil, 9 * kMil}).size(), 5u);
    // Four lines here are the heading and the message that nothing overlaps; below, with layer 2
    // hidden, they are the heading and one pad.
    EXPECT_EQ(Listed({11 * kMil, 0}).size(), 4u);
    SetLayerFlagBits(2, false, kLayerVisible);
    EXPECT_EQ(Listed({9 * kMil, 9 * kMil}).size(), 4u);
}

TEST_F(PointInformationTest, NoUsableLayerShowsTheMessageAndNoStatus) {
    SquarePad(1, {0, 0});
    SetLayerType(1, 33);
    // Cleared first, so that an empty status afterwards proves the call wrote none.
    ClearStatusText();
    ShowNetsAtCrosshair(scope.job(), {0, 0});
    ASSERT_EQ(platform.BoxTexts().size(), 1u);
    EXPECT_EQ(platform.BoxTexts()[0],
              "There are no usable layers.\nLayer types inspected: CPx, SPx, DRI, PAD");
    EXPECT_EQ(StatusText(), "");
}

TEST_F(PointInformationTest, ViaEndPointGivesOneItem) {
    tools().type[3] = kToolVia;
    tools().diameter[3] = 10 * kMil;
    dcodes().GetOrAddDCodeIndex(20);
    // The shape refers to tool 3, set up above as a via with the same diameter; this is what turns
    // the flash into a via in the report.
    dcodes().SetDCodeShape(20, MakeShape(kShapeTool, 10 * kMil, 3));
    SetLayerType(3, 5);
    OpenRegion({kUnselectedBank, 3, 1}, kFlash, dcodes().GetDCodeIndex(20));
    AddFlashElement({0, 0});
    const std::int32_t gnd = NetNames().FindOrAdd("GND");
    // The net number sits above the six low bits, which hold flags such as the end-point mark. It
    // has to be written before SquarePad below, which makes its own pad the current element.
    static_cast<FLASH_RECORD*>(Board().currentDbp.element)->net = gnd * 64 + kNetEndPointFlag;
    SquarePad(4, {0, 0});
    SetLayerType(4, 33);
    // The pad on layer 4 covers this point too, but its layer type 33 is not among those
    // inspected, so the via is the only item.
    EXPECT_EQ(NetsAtCrosshair(scope.job(), {kMil, 0}),
              LayerTypeAbbreviation(5) + "(3): GND End-VIA");
    EXPECT_EQ(NetsAtCrosshair(scope.job(), {50 * kMil, 0}), "?");
}

// The first flash of the layer with a net; none when there is no such flash.
std::optional<DBP> FirstPadWithNet(int layer) {
    for (SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr; s = s->next) {
        for (REGION* r = s->chain; r != nullptr; r = r->next) {
            // With the kind tested in the loop condition, a region of another kind is skipped
            // whole, before any of its records is read.
            for (ELEMENT_RECORD* e = r->records; r->kind == kFlash && e != nullptr; e = e->next) {
                if (HasNet(ElementNetWord({r, e}))) {
                    return DBP{r, e};
                }
            }
        }
    }
    return std::nullopt;
}

// Built on the plain board fixture, so the mil units and D-codes 12 and 13 of the tests above are
// not set up here.
class RealFileNetsTest : public SelectionBoardTest {};

TEST_F(RealFileNetsTest, PadOfARealFileShowsItsNetName) {
    if (!HaveSamples()) {
        GTEST_SKIP() << MissingSamplesText();
    }
    const std::string relative = "zero-length-lines/charliewatch-v2.panel-F_Cu.gbr";
    const int layer = ImportSampleGerber(relative);
    // Layer 0 stands for a failed import.
    ASSERT_NE(layer, 0);
    SetLayerType(layer, 5);
    SetLayerFlagBits(layer, true, kLayerVisible);
    const std::optional<DBP> pad = FirstPadWithNet(layer);
    ASSERT_TRUE(pad.has_value());
    const std::string name = FormatNetWord(ElementNetWord(*pad));
    // Through rdbuf: g++ 12 at -O3 warns inside istreambuf_iterator.
    std::ifstream file(SampleBoardPath(relative));
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    // The name decoded from the net word must stand in the file as a Gerber X2 net attribute, so
    // it is checked against the source and not just against the program's own output.
    EXPECT_NE(text.find("%TO.N," + name + "*%"), std::string::npos) << name;
    const lPOINT at = static_cast<const FLASH_RECORD*>(pad->element)->point;
    const std::optional<std::string> nets = NetsAtCrosshair(scope.job(), at);
    ASSERT_TRUE(nets.has_value());
    // Searched for and not compared whole, because other elements may add their nets at the same
    // place.
    EXPECT_NE(nets->find(LayerTypeAbbreviation(5) + "(" + std::to_string(layer) + "): " + name),
              std::string::npos)
        << *nets;
}

TEST(PadShaving, AngleSnapsToStepsOfSevenAndAHalfDegrees) {
    for (const auto& [given, snapped] : std::vector<std::pair<double, double>>{
             {44, 45}, {3, 0}, {-44, -45}, {3.76, 7.5}, {180, 180}}) {
        EXPECT_NEAR(SnapShaveAngle(PointInfoDegrees(given)), PointInfoDegrees(snapped), 1e-12)
            << given;
    }
}

TEST(PadShaving, GrowthIsAFifthOfTheSmallerSideUpToOneMil) {
    DisplayUnitsScope units(kUnitsMil, 1000);
    // The smaller side decides: 20000 / 5 is 4000. For 100000 a fifth would be 20000, so the cap
    // of one mil, 10000 units, applies.
    EXPECT_EQ(ShaveGrowth({0, 0, 20000, 50000}), 4000);
    EXPECT_EQ(ShaveGrowth({0, 0, 100000, 100000}), 10000);
}

TEST_F(PointInformationTest, ShavePadClearsFromTheMovedEdgeBack) {
    const GroupListPtr pad(NewSquareGroup({0, 0}, 200000));
    // Moving the edge at x 200000 outward to 210000 would enlarge the pad, so it is refused and
    // the new bank stays empty.
    EXPECT_FALSE(ShavePad(pad.get(), 1, {200000, 100000}, {210000, 100000}));
    EXPECT_EQ(Entry(kNewUnselectedBank, 1).first, nullptr);
    ASSERT_TRUE(ShavePad(pad.get(), 1, {200000, 100000}, {190000, 100000}));
    const SUBLAYER* level = Entry(kNewUnselectedBank, 1).first;
    ASSERT_NE(level, nullptr);
    // The cleared area goes on an even-numbered sub-layer, apart from the pads of these tests,
    // which are drawn on sub-layer 1.
    EXPECT_EQ(level->number % 2, 0);
    ASSERT_NE(level->chain, nullptr);
    EXPECT_EQ(level->chain->kind, kRegionKind);
    // Cleared from the new edge at 190000 to 5000 past the old one, and below the pad's lower side
    // as well, so no sliver of the pad is left at the border.
    EXPECT_NEAR(level->chain->box.minx, 190000, 1);
    EXPECT_NEAR(level->chain->box.maxx, 205000, 1);
    EXPECT_LE(level->chain->box.miny, -5000);
}

TEST_F(PointInformationTest, ShaveToolNeedsThePointInsideThePad) {
    SetAllLayersMode(true);
    SquarePad(1, {0, 0});
    VIEW_STATE& view = TheView();
    const lPOINT savedCrosshair = view.crosshair;
    TOOL_STATE tool{33765, 0, 2};
    // The first click is on the pad's right edge, 10 mil from its centre, and moves the tool to
    // step 1.
    view.crosshair = {10 * kMil, 0};
    ShavePadToolClick(scope.job(), view, tool);
    ASSERT_EQ(tool.step, 1);
    view.crosshair = {12 * kMil, 0};
    ShavePadToolClick(scope.job(), view, tool);
    // A refused point keeps the tool at step 1 with nothing drawn, so the user can click again
    // without choosing the edge anew.
    EXPECT_EQ(tool.step, 1);
    EXPECT_EQ(StatusText(), "Point must be inside pad");
    EXPECT_EQ(CountIn(kNewUnselectedBank) + CountIn(kNewSelectedBank), 0u);
    view.crosshair = {9 * kMil, 0};
    ShavePadToolClick(scope.job(), view, tool);
    EXPECT_EQ(tool.step, 0);
    EXPECT_EQ(StatusText(), "Done");
    EXPECT_EQ(CountIn(kSelectedBank), 1u);
    view.crosshair = savedCrosshair;
    // The saved crosshair goes back and the measure reference is switched off, so that neither
    // carries over into a later test.
    TheEditOverlay().SetMeasureReference(false, savedCrosshair);
}

TEST_F(PointInformationTest, PickedDCodeSelectsItsElementsAndPutsTheCurrentBack) {
    SetAllLayersMode(true);
    SquarePad(1, {0, 0});
    SquarePad(2, {100 * kMil, 0});
    Pad(1, {200 * kMil, 0});
    // Differs from the D-code about to be picked, 13, so the check for 10 below shows that the
    // current D-code was put back.
    ASSERT_TRUE(SetCurrentDCode(scope.job(), 10));
    // The selection brings what it took into view: the view is put back.
    const VIEW_STATE saved = TheView();
    VIEW_STATE& view = TheView();
    view.crosshair = {kMil, 0};
    SelectByPickedDCode(scope.job(), view, 0);
    // Both pads with D-code 13 are taken, on layers 1 and 2; the one with D-code 10 stays.
    EXPECT_EQ(CountIn(kSelectedBank), 2u);
    EXPECT_EQ(GetCurrentDCode(scope.job()), 10);
    EXPECT_TRUE(CurrentState(scope.job()).anyDCode);
    TheView() = saved;
}

TEST(OrientedCoveringRectangle, TwoGroupsLieAlongTheirCentroids) {
    GroupListPtr groups(NewSquareGroup({0, 0}, 1000));
    groups->next = NewSquareGroup({10000, 10000}, 1000);
    const GroupListPtr before = CopyPolyGroupList(groups.get());
    const ORIENTED_RECTANGLE box = OrientedCoveringRectangle(groups.get());
    // Either way along the line.
    EXPECT_NEAR(std::sin(box.angle - std::numbers::pi / 4), 0, 1e-9);
    EXPECT_NEAR(box.centre.x, 5500, 1);
    EXPECT_NEAR(box.centre.y, 5500, 1);
    // The centroids (500, 500) and (10500, 10500) are 14142 apart. At 45 degrees each square adds
    // half its diagonal of 1414 at either end, so the width is about 15556 and the height 1414.
    EXPECT_NEAR(box.width, 10000 * std::sqrt(2.0) + 1000 * std::sqrt(2.0), 2);
    EXPECT_NEAR(box.height, 1000 * std::sqrt(2.0), 2);
    // The groups are compared with the copy made beforehand: the rectangle must be found without
    // changing the input.
    EXPECT_TRUE(*groups == *before);
    EXPECT_TRUE(*groups->next == *before->next);
}

TEST(OrientedCoveringRectangle, ScatteredOrSingleGroupsGiveTheZeroResult) {
    GroupListPtr groups(NewSquareGroup({0, 0}, 1000));
    EXPECT_EQ(OrientedCoveringRectangle(groups.get()), ORIENTED_RECTANGLE{});
    groups->next = NewSquareGroup({10000, 0}, 1000);
    groups->next->next = NewSquareGroup({5000, 9000}, 1000);
    const GroupListPtr before = CopyPolyGroupList(groups.get());
    // The third group lies 9000 off the line through the other two, so there is no row to align
    // to.
    EXPECT_EQ(OrientedCoveringRectangle(groups.get()), ORIENTED_RECTANGLE{});
    EXPECT_TRUE(*groups->next->next == *before->next->next);
}

} // namespace

} // namespace kv::view
