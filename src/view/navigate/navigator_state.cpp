/*
 * Keeps the state of the one floating navigator: the kind that is open, the kind closed last, the
 * point list and the captions' texts. ShowMarkersNavigator opens or replaces a navigator through
 * the installed NavigatorWindows, and CloseFloatingNavigator records the kind that
 * ReopenLastNavigator later passes back to it. Point lists go through LoadPoints, which sorts them
 * and resets the index, and are dropped by FreePoints. The clearing functions also empty the
 * marker and violation lists handed to them. The two display switches set flag bits, and the
 * routing one also gives the renderer a list to collect paths in.
 */
#include "view/navigate/navigator_state.hpp"

#include "board/elements/element_queries.hpp"
#include "board/layers/blankouts.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/services.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/strings.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "view/render/renderer.hpp"

#include <algorithm>
#include <utility>

namespace kv::view {

namespace {

// Borrowed, not owned: an installed object must stay alive until another one or null is set here.
NavigatorWindows* installedNavigatorWindows = nullptr;

bool IsPointKind(int kind) {
    return kind == kNavigatorLoadedPoints || kind == kNavigatorGivenPoints;
}

// The range covers 7 to 10. Kind 5 opens no window and kind 6 has a point list, so neither may
// slip into it.
bool IsMarkersWindowKind(int kind) {
    return kind == kNavigatorLayerCompare || kind == kNavigatorDfmResults ||
           (kind >= kNavigatorDrillPath && kind <= kNavigatorComponentValidation);
}

// The index and list kind are reset with the points, since an index kept from the old list would
// point past the end of an empty one.
void FreePoints(NAVIGATOR_STATE& state) {
    state.points.clear();
    state.points.shrink_to_fit();
    state.current = -1;
    state.listKind = kNoPointList;
}

// The index restarts at -1, so the caption shows the plain total until the first step, and that
// step lands on the point nearest the origin.
void LoadPoints(NAVIGATOR_STATE& state, std::vector<lPOINT> points, int listKind) {
    std::sort(points.begin(), points.end(),
              [](lPOINT a, lPOINT b) { return CompareVectorsByLength(a, b) < 0; });
    state.points = std::move(points);
    state.current = -1;
    state.listKind = listKind;
}

// Nouns such as "selected" take no plural s.
bool EndsWithEd(const std::string& noun) {
    return noun.size() >= 2 && noun.compare(noun.size() - 2, 2, "ed") == 0;
}

// The callback receives no element, so the anchor is read from the board's current position, which
// the walk moves along. Anchors come out in layer order, and LoadPoints sorts them afterwards.
std::vector<lPOINT> SelectedAnchors() {
    std::vector<lPOINT> anchors;
    for (int layer = 1; layer <= 255; ++layer) {
        for (SUBLAYER* s = BankLayerEntry(kSelectedBank, layer).first; s != nullptr; s = s->next) {
            VisitElementsInChain(
                s->chain, nullptr,
                [&anchors] {
                    anchors.push_back(GetElementAnchorWithOffset(Board().currentDbp));
                    return true;
                },
                true);
        }
    }
    return anchors;
}

} // namespace

NAVIGATOR_STATE& TheNavigator() {
    static NAVIGATOR_STATE state;
    return state;
}

NavigatorWindows& TheNavigatorWindows() {
    static NavigatorWindows defaults;
    return installedNavigatorWindows != nullptr ? *installedNavigatorWindows : defaults;
}

void SetNavigatorWindows(NavigatorWindows* windows) {
    installedNavigatorWindows = windows;
}

// With kind 6 open, a call for kind 3 discards the window, stores kind 3 and its texts, opens the
// new window and redraws. A call for the kind already open returns before any text is stored.
void ShowMarkersNavigator(NAVIGATOR_STATE& state, bool show, int kind, const char* title,
                          const char* subtitle) {
    if (!show || MessageLevel() < 1) {
        return;
    }
    NavigatorWindows& windows = TheNavigatorWindows();
    if (kind == state.kind && kind != kNavigatorNone) {
        windows.Focus();
        return;
    }
    // Discarding skips the close handling, so lastKind and the point list stay as they were when
    // one navigator replaces another.
    if (state.kind != kNavigatorNone) {
        windows.Discard();
    }
    state.kind = kind;
    // A kind outside 1 to 10 ends as none. Since the old window is already discarded by then,
    // passing 0 amounts to closing it without recording lastKind.
    if (kind < kNavigatorDrcErrors || kind > kNavigatorComponentValidation) {
        state.kind = kNavigatorNone;
    } else if (IsPointKind(kind)) {
        if (title != nullptr) {
            state.title = title;
        }
        if (subtitle != nullptr) {
            state.subtitle = subtitle;
        }
    } else if (IsMarkersWindowKind(kind)) {
        // The markers texts are stored twice, because a point navigator overwrites title and
        // subtitle while a later reopening still needs these.
        if (title != nullptr) {
            state.title = title;
            state.markerTitle = title;
        }
        if (subtitle != nullptr) {
            state.subtitle = subtitle;
            state.markerSubtitle = subtitle;
        }
    }
    // Kind 5 is kept as state only and gets no window.
    if (state.kind != kNavigatorNone && state.kind != kNavigatorMarkersDrawn) {
        windows.Open(state.kind);
    }
    ViewService().RedrawView();
}

// The kind has to be read before it is reset, as it decides whether the points are freed and what
// lastKind becomes. With nothing open, lastKind becomes 0.
void CloseFloatingNavigator(NAVIGATOR_STATE& state) {
    if (state.kind != kNavigatorNone) {
        TheNavigatorWindows().Discard();
    }
    if (IsPointKind(state.kind)) {
        FreePoints(state);
        state.lastKind = kNavigatorNone;
    } else {
        state.lastKind = state.kind;
    }
    state.kind = kNavigatorNone;
    ViewService().RedrawView();
}

void ReopenLastNavigator(NAVIGATOR_STATE& state) {
    // Local copies, because ShowMarkersNavigator assigns to the very strings these texts come
    // from.
    const std::string title = state.markerTitle;
    const std::string subtitle = state.markerSubtitle;
    ShowMarkersNavigator(state, true, state.lastKind, title.c_str(), subtitle.c_str());
}

void ClearMarkers(NAVIGATOR_STATE& state, MARKER_LIST& markers, DRC_VIOLATION_ARRAY& violations) {
    CloseFloatingNavigator(state);
    FreePoints(state);
    // Must follow the closing above, which has just stored the closed kind in lastKind.
    state.lastKind = kNavigatorNone;
    ClearMarkerList(markers);
    ClearDrcViolations(violations);
    if (violations.shownCount >= 1) {
        violations.position = 1;
    }
}

// Success only fills the list and opens no window; that is left to the caller.
bool SetNavigatorPoints(NAVIGATOR_STATE& state, std::vector<lPOINT> points) {
    if (points.empty()) {
        FreePoints(state);
        CloseFloatingNavigator(state);
        return false;
    }
    LoadPoints(state, std::move(points), kPointListLoaded);
    return true;
}

void NavigateSelectedElements(NAVIGATOR_STATE& state, const char* noun) {
    // Checked here as well as in ShowMarkersNavigator, so that the existing point list is not
    // replaced when no window would open. The points are loaded first, so the window finds them
    // when it opens.
    if (MessageLevel() < 1) {
        return;
    }
    LoadPoints(state, SelectedAnchors(), kPointListGiven);
    ShowMarkersNavigator(state, true, kNavigatorGivenPoints, "Navigate", noun);
}

void ClearViewOverlays(NAVIGATOR_STATE& state, MARKER_LIST& markers,
                       DRC_VIOLATION_ARRAY& violations) {
    DeleteAllBlankouts();
    Blankouts().flags = 0;
    FreePoints(state);
    ClearMarkerList(markers);
    ClearDrcViolations(violations);
    // Clearing the flags alone would leave the renderer collecting paths; this call also takes the
    // list away from it.
    SetRoutingDirectionDisplay(state, false);
    state.flags = 0;
    state.kind = kNavigatorNone;
    state.lastKind = kNavigatorNone;
}

void SetPrecedenceDisplay(NAVIGATOR_STATE& state, bool on, bool selectedOnly) {
    state.flags = static_cast<std::uint8_t>(on ? state.flags | kPrecedenceLabelsShown
                                               : state.flags & ~kPrecedenceLabelsShown);
    state.selectedOnly = selectedOnly;
    ViewService().RedrawView();
}

// The renderer holds a plain pointer to a list the state owns, so the list may only be replaced
// together with the call that passes the new pointer, null when off. Switching on again starts
// with an empty list. No redraw is requested here, unlike in SetPrecedenceDisplay.
void SetRoutingDirectionDisplay(NAVIGATOR_STATE& state, bool on) {
    state.flags = static_cast<std::uint8_t>(on ? state.flags | kRoutingDirectionsShown
                                               : state.flags & ~kRoutingDirectionsShown);
    state.routingPaths.reset();
    if (on) {
        state.routingPaths = std::make_unique<std::vector<ROUTING_PATH>>();
    }
    TheRenderer().SetDrawnPathCollection(state.routingPaths.get());
}

// With 5 points, index 0 and the noun "via", the text after the title is "1 of 5 vias"; with a
// single point it is "1 of 1 via".
std::string PointNavigatorCaption(const NAVIGATOR_STATE& state) {
    const int count = static_cast<int>(state.points.size());
    std::string caption = state.title + ": ";
    if (state.current >= 0) {
        const bool plural = count > 1 && !EndsWithEd(state.subtitle);
        caption += FormatString("%d of %d %s%s", state.current + 1, count, state.subtitle,
                                plural ? "s" : "");
    } else {
        caption += CountTextLower(count, state.subtitle.c_str(), true, false);
    }
    return caption;
}

std::string MarkersNavigatorCaption(const std::string& title, const std::string& noun,
                                    const MARKER_LIST& markers) {
    const int count = static_cast<int>(markers.items.size());
    std::string caption = title;
    if (!title.empty()) {
        caption += ": ";
    }
    // The position is left out for a single marker. Index 1 of 5 without a noun gives "2/5", index
    // 0 of 1 gives "1". The third argument of CountTextLower below is the exact opposite of this
    // condition.
    if (markers.current >= 0 && count > 1) {
        caption += FormatString("%d/", markers.current + 1);
    }
    if (noun.empty()) {
        caption += FormatString("%d", count);
    } else {
        caption += CountTextLower(count, ToLowerBytes(noun).c_str(),
                                  markers.current < 0 || count < 2, false);
    }
    return caption;
}

} // namespace kv::view
