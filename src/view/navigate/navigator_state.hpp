#pragma once

#include "board/store/board_storage.hpp"
#include "board/store/drc_violations.hpp"
#include "board/store/markers.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv::view {

// Which floating navigator is open; the markers window serves 3, 4 and 7..10.
enum NavigatorKind : int {
    kNavigatorNone = 0,
    kNavigatorDrcErrors = 1,
    kNavigatorLoadedPoints = 2,
    kNavigatorLayerCompare = 3,
    kNavigatorDfmResults = 4,
    kNavigatorMarkersDrawn = 5,
    kNavigatorGivenPoints = 6,
    kNavigatorDrillPath = 7,
    kNavigatorStencilCheck = 8,
    kNavigatorMarkers = 9,
    kNavigatorComponentValidation = 10,
};

// Where the point list came from.
enum PointListKind : int {
    kNoPointList = 0,
    kPointListLoaded = 2,
    kPointListGiven = 6,
};

// Bits of NAVIGATOR_STATE::flags. The blankouts' shown bit (bit 0) is kept
// with the blankout list itself (kBlankoutsShown).
inline constexpr std::uint8_t kPrecedenceLabelsShown = 0x02;
inline constexpr std::uint8_t kRoutingDirectionsShown = 0x04;

// The one floating navigator, its point list and the marks drawn over the
// board after each render; the marker list is the job's (Markers()).
struct NAVIGATOR_STATE {
    std::uint8_t flags = 0;
    int kind = kNavigatorNone;
    // The kind closed last; 0 after a point navigator or a clear.
    int lastKind = kNavigatorNone;
    std::string title;
    // The noun of a point navigator.
    std::string subtitle;
    // Precedence labels on the selected bank's paths only.
    bool selectedOnly = false;
    std::vector<lPOINT> points;
    // Index of the point shown; -1 before the first step.
    int current = -1;
    int listKind = kNoPointList;
    std::string markerTitle;
    std::string markerSubtitle;
    // The routing paths the last render drew; present exactly while the
    // direction arrows are shown.
    std::unique_ptr<std::vector<ROUTING_PATH>> routingPaths;
};

// UI thread only.
NAVIGATOR_STATE& TheNavigator();

// The windows the navigator kinds open; the view's window layer installs
// them. The default opens none, as scripts and headless runs need.
class NavigatorWindows {
public:
    virtual ~NavigatorWindows() = default;
    // Makes and shows the window of the kind (1, the point kinds 2 and 6, or a
    // markers kind); false when none could be made.
    virtual bool Open(int /*kind*/) { return false; }
    virtual void Focus() {}
    // Removes the current window without running its close handling.
    virtual void Discard() {}
};

NavigatorWindows& TheNavigatorWindows();
// Null puts the default back.
void SetNavigatorWindows(NavigatorWindows* windows);

// Opens the navigator of a kind: nothing below message level 1; the kind
// already open only gets the focus; otherwise the open window is discarded
// first. A null text keeps the stored one.
void ShowMarkersNavigator(NAVIGATOR_STATE& state, bool show, int kind, const char* title,
                          const char* subtitle);
// Called when the window goes: the kind is remembered for reopening (not a
// point navigator's, whose list is freed).
void CloseFloatingNavigator(NAVIGATOR_STATE& state);
void ReopenLastNavigator(NAVIGATOR_STATE& state);
// Closes the navigator and forgets the points, the kind closed last, the
// job's markers and its DRC violations (the position back at the first).
void ClearMarkers(NAVIGATOR_STATE& state, MARKER_LIST& markers, DRC_VIOLATION_ARRAY& violations);
// The given points sorted by their distance from the origin (list kind 2);
// an empty list closes the navigator and answers false.
bool SetNavigatorPoints(NAVIGATOR_STATE& state, std::vector<lPOINT> points);
// The anchors of the selected bank's elements as a point navigator (kind 6,
// title "Navigate"); nothing below message level 1. A null noun keeps the
// stored one.
void NavigateSelectedElements(NAVIGATOR_STATE& state, const char* noun);
// A cleared database: blankouts, points, markers and violations emptied,
// every flag and kind cleared.
void ClearViewOverlays(NAVIGATOR_STATE& state, MARKER_LIST& markers,
                       DRC_VIOLATION_ARRAY& violations);
void SetPrecedenceDisplay(NAVIGATOR_STATE& state, bool on, bool selectedOnly);
// The renderer copies the paths it draws into the state's list while on.
void SetRoutingDirectionDisplay(NAVIGATOR_STATE& state, bool on);

// "Navigate: 12 selected" before the first step, "Navigate: 3 of 12
// selected" after.
std::string PointNavigatorCaption(const NAVIGATOR_STATE& state);
// "DFM: 2/5 errors"; a plain count without a noun.
std::string MarkersNavigatorCaption(const std::string& title, const std::string& noun,
                                    const MARKER_LIST& markers);

} // namespace kv::view
