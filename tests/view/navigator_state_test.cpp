/*
 * Tests how the navigator keeps its place in a list of points or markers, names it in a caption,
 * opens and closes its window, and turns marker polygons into board data. The state asks for
 * windows through NavigatorWindows, so a recording object notes the requests as strings and the
 * tests compare their order. Marker tests fill the list that Markers() returns, while point tests
 * work on the fixture's own NAVIGATOR_STATE.
 */
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/store/markers.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "view/navigate/marker_navigation.hpp"
#include "view/navigate/navigator_state.hpp"
#include "view/navigate/point_navigation.hpp"
#include "view_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv::view {

namespace {

// Windows that only note what the state asked of them.
class RecordingWindows : public NavigatorWindows {
public:
    // Notes the kind as its number, so expected calls read "open 4" or "open 6", and reports
    // success.
    bool Open(int kind) override {
        calls.push_back("open " + std::to_string(kind));
        return true;
    }
    void Focus() override { calls.push_back("focus"); }
    void Discard() override { calls.push_back("discard"); }

    std::vector<std::string> calls;
};

// Notes each change of the edit step: true when it opens, false when it closes. A correction made
// as one step therefore leaves exactly {true, false}.
class RecordingDocument : public DocumentServices {
public:
    void SetEditStepOpen(bool open) override { steps.push_back(open); }
    std::vector<bool> steps;
};

// The marker sits on layer 1; tests that depend on the layer or on polygons set them on the
// result.
GX_MARKER PointMarker(lPOINT at) {
    return MakeErrorMarker(1, at);
}

// A fresh navigator over a job of its own and recording windows.
class NavigatorTest : public ViewTest {
protected:
    // The member windows is already built when this body runs, so its address can be handed out
    // here. The destructor withdraws it again because the object dies with the fixture.
    NavigatorTest() { SetNavigatorWindows(&windows); }
    ~NavigatorTest() override { SetNavigatorWindows(nullptr); }

    NAVIGATOR_STATE state;
    RecordingWindows windows;
    JobScope scope;
};

// The current index counts from 0 and -1 means that no point is chosen, so index 2 of 12 reads "3
// of 12". A chosen point shows its position even in a list of one, and "selected" takes no plural
// s.
TEST_F(NavigatorTest, PointCaptions) {
    struct Case {
        std::string noun;
        std::size_t count;
        int current;
        std::string caption;
    };
    const Case cases[] = {
        {"selected", 12, -1, "Navigate: 12 selected"},
        {"selected", 12, 2, "Navigate: 3 of 12 selected"},
        {"selected", 1, -1, "Navigate: One selected"},
        {"selected", 1, 0, "Navigate: 1 of 1 selected"},
        {"intersecting trace", 5, 1, "Navigate: 2 of 5 intersecting traces"},
        {"intersecting trace", 1, -1, "Navigate: One intersecting trace"},
        {"intersecting trace", 0, -1, "Navigate: No intersecting traces"},
    };
    for (const Case& c : cases) {
        state.title = "Navigate";
        state.subtitle = c.noun;
        // Only the number of points matters to the caption, so all of them may lie at the origin.
        state.points.assign(c.count, lPOINT{0, 0});
        state.current = c.current;
        EXPECT_EQ(PointNavigatorCaption(state), c.caption);
    }
}

// Marker captions differ from point captions: the noun is put in lower case ("Error" gives
// "errors"), and a list of one reads "One error" even when its marker is current. An empty title
// drops the colon too.
TEST_F(NavigatorTest, MarkerCaptions) {
    MARKER_LIST& markers = Markers();
    for (int i = 0; i < 5; ++i) {
        markers.items.push_back(PointMarker({i, 0}));
    }
    markers.current = 1;
    EXPECT_EQ(MarkersNavigatorCaption("DFM", "Error", markers), "DFM: 2/5 errors");
    EXPECT_EQ(MarkersNavigatorCaption("", "", markers), "2/5");
    markers.current = -1;
    EXPECT_EQ(MarkersNavigatorCaption("DFM", "error", markers), "DFM: 5 errors");
    markers.items.resize(1);
    markers.current = 0;
    EXPECT_EQ(MarkersNavigatorCaption("DFM", "error", markers), "DFM: One error");
    ClearMarkerList(markers);
    EXPECT_EQ(MarkersNavigatorCaption("DFM", "", markers), "DFM: 0");
}

TEST_F(NavigatorTest, PointListIsSortedAndSteppedWithWrapBeeps) {
    // The distances from the origin are 50, 5, 5 and 1, so the list is reordered and an index into
    // the given points is no index into state.points.
    ASSERT_TRUE(SetNavigatorPoints(state, {{30, 40}, {3, 4}, {5, 0}, {-1, 0}}));
    // (5, 0) and (3, 4) are both 5 from the origin: angle 0 comes first.
    EXPECT_EQ(state.points, (std::vector<lPOINT>{{-1, 0}, {5, 0}, {3, 4}, {30, 40}}));
    EXPECT_EQ(state.listKind, kPointListLoaded);
    EXPECT_EQ(state.current, -1);

    struct Step {
        void (*step)(NAVIGATOR_STATE&, VIEW_STATE&);
        int current;
        std::size_t beeps;
    };
    // The beep counts are running totals. Starting with nothing chosen, PreviousPoint goes to
    // index 0 silently; from 0 it wraps to 3 with the first beep, and NextPoint wraps from 3 to 0
    // with the second. The last two steps stay within the list and add none.
    const Step steps[] = {
        {PreviousPoint, 0, 0}, {PreviousPoint, 3, 1}, {NextPoint, 0, 2},
        {NextPoint, 1, 2},     {FirstPoint, 0, 2},
    };
    for (const Step& s : steps) {
        s.step(state, view);
        EXPECT_EQ(state.current, s.current);
        EXPECT_EQ(Beeps(), s.beeps);
        const lPOINT shown = state.points[static_cast<std::size_t>(state.current)];
        EXPECT_EQ(view.centre, shown);
        EXPECT_EQ(view.crosshair, shown);
    }
    state.current = -1;
    NextPoint(state, view);
    EXPECT_EQ(state.current, 0);
}

// The crosshair at 400 is 100 away from both 300 and 500, so index 1 must win over index 2.
TEST_F(NavigatorTest, ClosestTakesTheEarlierOfEqualDistances) {
    ASSERT_TRUE(SetNavigatorPoints(state, {{100, 0}, {300, 0}, {500, 0}}));
    view.crosshair = {400, 0};
    ClosestPoint(state, view);
    EXPECT_EQ(state.current, 1);

    MARKER_LIST& markers = Markers();
    markers.items = {PointMarker({0, 10}), PointMarker({0, -10}), PointMarker({0, 9})};
    markers.current = 2;
    ClosestMarker(markers, {0, 0});
    EXPECT_EQ(markers.current, 2);
    // The current index is still 2, now past the end of a list of two. ClosestMarker replaces it,
    // and the tie at distance 10 goes to index 0.
    markers.items.pop_back();
    ClosestMarker(markers, {0, 0});
    EXPECT_EQ(markers.current, 0);
}

// Each of the four steps beeps once on an empty list and leaves the index at -1.
TEST_F(NavigatorTest, EmptyListsAndFarPointsOnlyBeep) {
    EXPECT_FALSE(SetNavigatorPoints(state, {}));
    for (auto* step : {FirstPoint, NextPoint, PreviousPoint, ClosestPoint}) {
        step(state, view);
        EXPECT_EQ(state.current, -1);
    }
    EXPECT_EQ(Beeps(), 4u);

    ASSERT_TRUE(SetNavigatorPoints(state, {{0, 0}, {2000000000, 5}}));
    const lPOINT centre = view.centre;
    PreviousPoint(state, view);
    PreviousPoint(state, view);
    // Wrapped (one beep) onto the far point, which only beeps again.
    EXPECT_EQ(state.current, 1);
    // Four beeps come from the empty list, one from wrapping and one from the point too far away
    // to show. That point becomes current although the view does not move.
    EXPECT_EQ(Beeps(), 6u);
    EXPECT_EQ(view.centre, centre);
}

// Asking again for the kind already open only focuses its window, and the texts of the second
// request are dropped.
TEST_F(NavigatorTest, WindowsOpenFocusAndReopen) {
    ShowMarkersNavigator(state, true, kNavigatorDfmResults, "DFM", "error");
    ShowMarkersNavigator(state, true, kNavigatorDfmResults, "Other", "thing");
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"open 4", "focus"}));
    EXPECT_EQ(state.markerTitle, "DFM");

    // The window closing itself: the kind is remembered with its texts.
    CloseFloatingNavigator(state);
    EXPECT_EQ(state.kind, kNavigatorNone);
    EXPECT_EQ(state.lastKind, kNavigatorDfmResults);
    windows.calls.clear();
    ReopenLastNavigator(state);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"open 4"}));
    EXPECT_EQ(state.markerTitle, "DFM");
    EXPECT_EQ(state.markerSubtitle, "error");

    // A point navigator replaces it and leaves nothing to reopen.
    windows.calls.clear();
    // The open window of another kind must be discarded before the new one opens, so the order of
    // the two calls counts.
    NavigateSelectedElements(state, "selected");
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"discard", "open 6"}));
    EXPECT_EQ(state.title, "Navigate");
    EXPECT_EQ(state.listKind, kPointListGiven);
    CloseFloatingNavigator(state);
    EXPECT_EQ(state.lastKind, kNavigatorNone);
    EXPECT_EQ(state.listKind, kNoPointList);
    windows.calls.clear();
    ReopenLastNavigator(state);
    EXPECT_TRUE(windows.calls.empty());

    // Scripts open nothing; kind 5 draws the markers without a window.
    SetMessageLevel(0);
    ShowMarkersNavigator(state, true, kNavigatorDfmResults, "DFM", "error");
    SetMessageLevel(1);
    ShowMarkersNavigator(state, true, kNavigatorMarkersDrawn, nullptr, nullptr);
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_EQ(state.kind, kNavigatorMarkersDrawn);
}

TEST_F(NavigatorTest, ClearMarkersForgetsEverything) {
    Markers().items = {PointMarker({1, 1})};
    DRC_VIOLATION_ARRAY& violations = CurrentJob().violations;
    violations.records.resize(3);
    violations.shownCount = 3;
    violations.position = 3;
    // Showing and then closing a marker navigator comes first, because closing is what records a
    // kind in lastKind for ClearMarkers to forget.
    ShowMarkersNavigator(state, true, kNavigatorLayerCompare, "Compare", nullptr);
    CloseFloatingNavigator(state);
    ASSERT_TRUE(SetNavigatorPoints(state, {{1, 2}}));
    ClearMarkers(state, Markers(), violations);
    EXPECT_TRUE(Markers().items.empty());
    EXPECT_TRUE(violations.records.empty());
    // The position goes back to 1, not to 0, although no records are left.
    EXPECT_EQ(violations.position, 1);
    EXPECT_TRUE(state.points.empty());
    EXPECT_EQ(state.current, -1);
    EXPECT_EQ(state.listKind, kNoPointList);
    EXPECT_EQ(state.lastKind, kNavigatorNone);
}

// One marker carries two linked polygons and the other none. The result counts polygons, not
// markers, and both go in between a single opening and closing of the edit step.
TEST_F(NavigatorTest, CorrectionInsertsThePolygonsAsOneEditStep) {
    RecordingDocument document;
    SetDocumentServices(&document);
    // The first corner is repeated at the end to close the outline, hence five points for a
    // square.
    const lPOINT square[] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}};
    GX_MARKER marker = PointMarker({500, 500});
    marker.layer = 3;
    marker.polygons.reset(NewPolyGroup(new lPOLY(square, 5)));
    marker.polygons->next = NewPolyGroup(new lPOLY(square, 5));
    MARKER_LIST& markers = Markers();
    markers.items = {PointMarker({9, 9}), std::move(marker)};
    EXPECT_TRUE(AnyMarkerHasPolygons(markers));
    markers.current = 0;
    EXPECT_FALSE(CurrentMarkerHasPolygons(markers));
    markers.current = 1;
    EXPECT_TRUE(CurrentMarkerHasPolygons(markers));

    EXPECT_EQ(CorrectMarkers(markers, false), 2);
    // The services must be withdrawn before the local document goes out of scope.
    SetDocumentServices(nullptr);
    EXPECT_EQ(document.steps, (std::vector<bool>{true, false}));
    EXPECT_EQ(StatusText(), "2 polygons inserted");
    EXPECT_TRUE(LayerHasData(3));
    // The marker keeps its own polygons.
    EXPECT_NE(markers.items[1].polygons, nullptr);
}

TEST_F(NavigatorTest, ScratchMarkersCorrectInTheOppositePolarity) {
    RecordingDocument document;
    SetDocumentServices(&document);
    const lPOINT square[] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}};
    for (const bool scratch : {false, true}) {
        GX_MARKER marker = PointMarker({500, 500});
        // Each polarity gets a layer of its own, so the last sublayer checked below comes from
        // this pass alone.
        marker.layer = scratch ? 5 : 4;
        marker.polygons.reset(NewPolyGroup(new lPOLY(square, 5)));
        marker.correctByScratch = scratch;
        Markers().items = {std::move(marker)};
        Markers().current = 0;
        EXPECT_EQ(CorrectMarkers(Markers(), false), 1);
        const SUBLAYER* level = Board().banks[kUnselectedBank].entries[scratch ? 5 : 4].last;
        ASSERT_NE(level, nullptr);
        // The polarity shows in the parity of the sublayer number: odd for an ordinary correction,
        // even for one made by scratch.
        EXPECT_EQ(level->number % 2, scratch ? 0 : 1) << scratch;
        EXPECT_NE(level->chain, nullptr);
    }
    SetDocumentServices(nullptr);
}

} // namespace

} // namespace kv::view
