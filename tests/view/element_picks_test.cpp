/*
 * Checks how a click finds an element on the board and what is done with it: selecting it, moving
 * it between banks, measuring between two and snapping the crosshair. The fixture's helpers place
 * elements at known distances, the pick functions fill rec with the winner, and Holds or the layer
 * number tells which one it was. Pick state, settings and registered services are global, so what
 * a test registers has to be taken back before the object behind it goes away.
 */
#include "../board/action_board.hpp"
#include "board/elements/element_descriptor.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/records/poly_group.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "routing_path_maker.hpp"
#include "selection_board_fixture.hpp"
#include "units_fixture.hpp"
#include "view/navigation/view_services.hpp"
#include "view/selection/containing_pick.hpp"
#include "view/selection/crosshair_alignment.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/element_picking.hpp"
#include "view/selection/point_selection.hpp"
#include "view/selection/selection_automation.hpp"
#include "view/selection/selection_job_state.hpp"

#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kv::view {

namespace {

// A component's package is a 100-square at its position.
class PICKS_GEOMETRY : public ElementGeometryServices {
public:
    // Each call builds a new outline and package and returns a pointer into the fixture. The
    // position is the square's lower left corner, so a component at 300 spans 300 to 400.
    const COMPONENT_PACKAGE* GetComponentPackage(const QXT::ComponentInfo& component) override {
        outlines.emplace_back(NewSquareGroup(component.center, 100));
        packages.emplace_back().placedOutline = outlines.back().get();
        return &packages.back();
    }

    std::vector<GroupListPtr> outlines;
    // A deque does not move its elements when it grows at the end, so package pointers handed out
    // earlier stay valid; a vector could move them.
    std::deque<COMPONENT_PACKAGE> packages;
};

class ElementPicksTest : public SelectionBoardTest {
protected:
    ElementPicksTest() { SetElementGeometryServices(&geometry); }
    ~ElementPicksTest() override {
        // The geometry member is destroyed after this body, so the service pointer is cleared here
        // first.
        SetElementGeometryServices(nullptr);
        CamSettings() = savedSettings_;
    }

    DBP Arc(int layer, lPOINT centre, std::int32_t radius) {
        OpenRegion({kUnselectedBank, layer, 1}, kArc, d10);
        AddArcElement(lARC::SetCircle(centre, radius));
        return Board().currentDbp;
    }
    // Tool 1 cuts 100 wide on the left: the tool centre runs 50 above a
    // path drawn to the right.
    DBP Path(int layer, const std::vector<lPOINT>& points) {
        OpenRegion({kUnselectedBank, layer, 1}, kRoutingPath, 1);
        BoardTools().diameter[1] = 100;
        ROUTING_PATH_RECORD* record = NewPathRecord(points, 1);
        SetCompensation(record->path, kCompensationLeft);
        AddRecordToCurrentRegion(record);
        return Board().currentDbp;
    }
    DBP Component(int layer, lPOINT position) {
        OpenRegion({kUnselectedBank, layer, 1}, kComponent, kNoDCode);
        auto* record = new COMPONENT_RECORD;
        record->component = std::make_shared<QXT::ComponentInfo>();
        record->component->center = position;
        AddRecordToCurrentRegion(record);
        return Board().currentDbp;
    }
    // Each element of a test lies on a layer of its own.
    static bool Holds(const ELEMENT_REC& rec, const DBP& element) {
        // Kind and layer are enough to tell elements apart only while no two of a kind share a
        // layer, so new tests must keep them apart.
        return rec.kind == element.region->kind &&
               rec.layer == GetRegionLayerNumber(element.region);
    }

    PICKS_GEOMETRY geometry;
    ELEMENT_REC rec;

private:
    CAM_SETTINGS savedSettings_ = CamSettings();
};

TEST_F(ElementPicksTest, ATraceOrArcPickTakesArcsUnlessTracesOnly) {
    const DBP trace = Trace(1, {0, 0}, {1000, 0});
    const DBP arc = Arc(2, {500, 100}, 80);
    // The pad is also 5 away from the click, as near as the circle, and must lose by its kind.
    Pad(3, {500, 30});
    ThePickState().search.clickPoint = {500, 25};
    ASSERT_TRUE(PickTraceOrArc(scope.job(), rec, false, false));
    EXPECT_EQ(rec.kind, kArc) << "5 from the circle, 25 from the trace, the pad is no trace";
    // The last argument limits the pick to traces, so the trace wins at 25 although the arc is
    // nearer.
    ASSERT_TRUE(PickTraceOrArc(scope.job(), rec, false, true));
    EXPECT_TRUE(Holds(rec, trace));
    // By the ends the trace's lie 525 away, the circle's vertices near.
    ASSERT_TRUE(PickTraceOrArc(scope.job(), rec, true, false));
    EXPECT_TRUE(Holds(rec, arc));
    // With pads as the one kind the tool accepts, neither a trace nor an arc may be found, and the
    // failed pick also clears what rec held.
    ThePickState().search.toolKinds = kPickPads;
    EXPECT_FALSE(PickTraceOrArc(scope.job(), rec, false, false));
    EXPECT_EQ(rec.kind, kNoKind);
}

TEST_F(ElementPicksTest, ARoutingPathIsPickedByItsToolCentrePathWhateverTheCriterion) {
    const DBP lower = Path(1, {{0, 0}, {1000, 0}});
    Path(2, {{0, 100}, {1000, 100}});
    // This trace runs exactly through the click point, so it would win any pick that did not keep
    // to routing paths.
    Trace(3, {0, 75}, {1000, 75});
    // The criterion would rule routing paths out. The pick has to ignore it and still leave it set
    // afterwards.
    SetSelectionCriterionByName(scope.job(), "Pads", false);
    const std::uint8_t criterion = CurrentState(scope.job()).criterion;
    // 25 from the lower path's tool centre at 50, 75 from the upper's at 150.
    ASSERT_TRUE(PickRoutingPath(scope.job(), rec, {500, 75}, false, false));
    EXPECT_EQ(rec.layer, 1);
    EXPECT_EQ(ThePickState().search.best, 25u);
    EXPECT_EQ(CurrentState(scope.job()).criterion, criterion);
    ELEMENT_REC expected;
    LoadElementRecord(lower, expected, false);
    EXPECT_TRUE(RoutingPathsEqual(*rec.routingPath, *expected.routingPath));
    // Without a tool the centre line counts: the upper one is nearer.
    BoardTools().diameter[1] = 0;
    // The drawn lines lie at 0 and 100, so the point at 75 is 75 from the lower and 25 from the
    // upper. The winner changes while the best distance stays 25.
    ASSERT_TRUE(PickRoutingPath(scope.job(), rec, {500, 75}, false, false));
    EXPECT_EQ(rec.layer, 2);
    EXPECT_EQ(ThePickState().search.best, 25u);
    ThePickState().search.toolKinds = kPickTraces;
    EXPECT_FALSE(PickRoutingPath(scope.job(), rec, {500, 75}, false, false));
}

TEST_F(ElementPicksTest, AComponentIsPickedByItsPackageOutline) {
    Component(1, {0, 0});
    Component(2, {300, 0});
    // The pad is 10 from the click, much nearer than either package, and is passed over because it
    // is no component.
    Pad(1, {210, 50});
    ThePickState().search.clickPoint = {220, 50};
    SetAllLayersMode(true);
    ASSERT_TRUE(PickComponent(scope.job(), rec));
    EXPECT_EQ(rec.kind, kComponent);
    EXPECT_EQ(rec.layer, 2) << "120 from the first package's edge, 80 from the second's";
    EXPECT_EQ(ThePickState().search.best, 80u);
    SetElementGeometryServices(nullptr);
    EXPECT_FALSE(PickComponent(scope.job(), rec)) << "no package, no outline";
}

TEST_F(ElementPicksTest, ThePolygonContainingThePointIsTheOneWhoseEdgeIsNearest) {
    const DBP big = Square(1, {0, 0}, 10000);
    const DBP small = Square(2, {4000, 4000}, 2000);
    // The predicate accepts every layer, so the layer set does not decide any of the picks below.
    const SET_OF_SMALL_INTS layers([](int) { return true; }, 0);
    // Both squares contain this point. The small one's lower edge is 100 away and the big one's
    // nearest edge 4100, so the small one wins.
    ASSERT_TRUE(PickPolygonContaining({5000, 4100}, layers, 0, rec));
    EXPECT_TRUE(Holds(rec, small));
    // This point lies outside the small square, so the big one is left; the next point lies
    // outside both.
    ASSERT_TRUE(PickPolygonContaining({1000, 5000}, layers, 0, rec));
    EXPECT_TRUE(Holds(rec, big));
    EXPECT_FALSE(PickPolygonContaining({20000, 5000}, layers, 0, rec));
    // A pad counts by the distance from its position, inside its aperture.
    dcodes().Record(d10).shape = MakeShape(kShapeRound, 400, 0);
    const DBP pad = Pad(3, {1000, 5000});
    // The aperture reaches 200 from the pad's position and the point is 100 away, so it is inside.
    // That 100 beats the big square's nearest edge at 1100.
    ASSERT_TRUE(PickPolygonContaining({1100, 5000}, layers, 0, rec));
    EXPECT_TRUE(Holds(rec, pad));
    // An aperture without size gives no outline.
    dcodes().Record(d10).shape = MakeShape(kShapeRound, 0, 0);
    ASSERT_TRUE(PickPolygonContaining({1100, 5000}, layers, 0, rec));
    EXPECT_TRUE(Holds(rec, big));
}

TEST_F(ElementPicksTest, SelectingARecordReplacesTheSelection) {
    Pad(2, {0, 0});
    const DBP wanted = Pad(4, {500, 500});
    ELEMENT_REC described;
    LoadElementRecord(wanted, described, true);
    // Both pads start selected, so the count of one below shows that the old selection was dropped
    // and not added to.
    SetAllSelected(true);
    SelectElementRecord(scope.job(), described);
    EXPECT_EQ(CountIn(kSelectedBank), 1u);
    // The selected entry points at the very record the pad had, so the element is moved between
    // banks and not copied.
    EXPECT_EQ(Entry(kSelectedBank, 4).first->chain->records, wanted.element);
    EXPECT_EQ(PickedElement(scope.job()).layer, 4);
    EXPECT_TRUE(NoEmptyNodes());
    // The picked element itself may be the record.
    SetAllSelected(false);
    // The argument refers to the picked element that the call itself replaces, so the function
    // must not lose its values while it clears and selects.
    SelectElementRecord(scope.job(), PickedElement(scope.job()));
    EXPECT_EQ(CountIn(kSelectedBank), 1u);
}

TEST_F(ElementPicksTest, ATextBlockMovesWholeToTheSameSublayerOfTheBank) {
    REGION* text = AddTextBlock({kUnselectedBank, 4, 3}, d11, "Stroke", {{{0, 0}, {0, 80}}});
    MoveBlockToBank(*text, kSelectedBank);
    EXPECT_EQ(GetRegionPosition(text).bank, kSelectedBank);
    EXPECT_EQ(GetRegionPosition(text).sublayer, 3);
    // The block leaves nothing behind on layer 4, and the highest used layers follow the move: 4
    // in the new bank, 0 in the emptied one.
    EXPECT_EQ(Entry(kUnselectedBank, 4).first, nullptr);
    EXPECT_EQ(Board().banks[kSelectedBank].highestUsedLayer, 4);
    EXPECT_EQ(Board().banks[kUnselectedBank].highestUsedLayer, 0);
}

TEST_F(ElementPicksTest, TheBoardCommitsPendingSelectionsThroughTheView) {
    ViewBoardServices view;
    SetBoardViewServices(&view);
    // The pad is put straight into the bank for pending elements, and the commit with true sends
    // it to the selected bank.
    Pad(2, {0, 0}, 1, kNewUnselectedBank);
    RecountBankTopLayers(kAllBanks);
    BoardViewService().CommitPendingSelection(true);
    EXPECT_EQ(CountIn(kSelectedBank), 1u);
    EXPECT_EQ(CountIn(kNewUnselectedBank), 0u);
    // The view object is local to this test, so the board must let go of it before it is
    // destroyed.
    SetBoardViewServices(nullptr);
}

TEST_F(ElementPicksTest, EdgeToEdgeNeedsExactlyTwoShownSelectedElements) {
    const DisplayUnitsScope units(kUnitsMm, 1000);
    Square(1, {0, 0}, 1000);
    Square(2, {3000, 0}, 1000);
    // -1 stands for no distance; here nothing is selected yet, and further down three squares are.
    EXPECT_EQ(EdgeToEdgeDistance(scope.job()), -1);
    SetAllSelected(true);
    // The squares end at 1000 and start at 3000, a gap of 2000, which is 0.002 in shown units of
    // 1,000,000.
    EXPECT_DOUBLE_EQ(EdgeToEdgeDistance(scope.job()), 0.002);
    Square(3, {0, 3000}, 1000);
    SetAllSelected(true);
    EXPECT_EQ(EdgeToEdgeDistance(scope.job()), -1);
    // Two pads measure by their own apertures.
    SetAllSelected(false);
    dcodes().Record(d10).shape = MakeShape(kShapeRound, 400, 0);
    dcodes().Record(d11).shape = MakeShape(kShapeRect, 200, 200);
    // The rectangular pad needs a region of its own D-code. With the squares deselected, this pad
    // and the next are the two elements measured.
    OpenRegion({kSelectedBank, 5, 1}, kFlash, d11);
    AddFlashElement({1000, 10000});
    Pad(4, {0, 10000}, 1, kSelectedBank);
    // The centres are 1000 apart. Taking off the round pad's radius of 200 and the square pad's
    // half width of 100 leaves 700, or 0.0007.
    EXPECT_NEAR(EdgeToEdgeDistance(scope.job()), 0.0007, 0.000001);
}

TEST_F(ElementPicksTest, TheCursorOptionsDriveAlignmentAndSnapping) {
    PickingCrosshairAligner aligner;
    SetCrosshairAligner(&aligner);
    Trace(1, {0, 0}, {1000, 0});
    SetAutoSnapToElement(CamSettings(), true);
    SetSnapTolerance(CamSettings(), 50);
    EXPECT_TRUE(aligner.AutoSnap());
    EXPECT_EQ(aligner.SnapTolerance(), 50);
    struct Case {
        bool atEnds;
        lPOINT crosshair;
        lPOINT aligned;
    };
    // From (400, 30) the nearest point of the trace is (400, 0). By its ends, (0, 0) wins because
    // it is 400 along and the other end 600.
    const Case cases[] = {
        {false, {400, 30}, {400, 0}},
        {true, {400, 30}, {0, 0}},
    };
    for (const Case& c : cases) {
        SetAlignAtEndpoints(CamSettings(), c.atEnds);
        // Aligning moves the crosshair itself, so each case has to set it again.
        TheView().crosshair = c.crosshair;
        ASSERT_TRUE(AlignCrosshairToClosest(TheView(), -1));
        EXPECT_EQ(TheView().crosshair, c.aligned) << c.atEnds;
    }
    // A tool click acts on the element within the tolerance.
    SetAlignAtEndpoints(CamSettings(), false);
    TheView().crosshair = {400, 30};
    // The trace is 30 from the crosshair, within the tolerance of 50 set above, so the operation
    // point is the one on the trace.
    EXPECT_EQ(GetOperationPoint(TheView()), (lPOINT{400, 0}));
    // The aligner is a local object, so it is taken out of the global service before the test
    // ends.
    SetCrosshairAligner(nullptr);
}

} // namespace

} // namespace kv::view
