/*
 * Moves the view to markers, picks the marker nearest a point, and turns the polygons that markers
 * carry into board elements. Viewing only reads the marker list, picking changes just its current
 * index, and a correction copies the polygons, so the markers keep theirs. Insertions gather in
 * the new-elements bank and are committed together while one edit step is open.
 */
#include "view/navigate/marker_navigation.hpp"

#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/document_services.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_group.hpp"
#include "view/navigation/view_position.hpp"

#include <cstdint>

namespace kv::view {

namespace {

// Sub-layer numbers of the new-elements bank: 0 the layer's own polarity, an
// even one the opposite.
constexpr std::int32_t kOwnPolarity = 0;
constexpr std::int32_t kOppositePolarity = -2;

// Inserts a copy of the marker's polygons into the new-elements bank.
int InsertMarkerPolygons(const GX_MARKER& marker) {
    GroupListPtr copy = CopyPolyGroupList(marker.polygons.get());
    if (!copy) {
        return 0;
    }
    // From here the raw pointer owns the copy, and FreePolyGroupList ends it; a return added in
    // between would leak the list.
    lPOLYGROUP* head = copy.release();
    const std::int32_t polarity = marker.correctByScratch ? kOppositePolarity : kOwnPolarity;
    const int added = AddPolygonListAtPosition(head, marker.layer, polarity);
    FreePolyGroupList(head);
    return added;
}

// Holds the edit step open for one correction.
class EditStep {
public:
    // Tying the flag to the object's lifetime closes the step on each way out of the block, an
    // exception included.
    EditStep() { DocumentService().SetEditStepOpen(true); }
    ~EditStep() { DocumentService().SetEditStepOpen(false); }
    EditStep(const EditStep&) = delete;
    EditStep& operator=(const EditStep&) = delete;
};

} // namespace

void GoToMarker(MARKER_LIST& markers, VIEW_STATE& view, bool zoom) {
    const GX_MARKER* marker = CurrentMarker(markers);
    if (marker == nullptr) {
        return;
    }
    const MARKER_CORNERS box = MarkerBox(*marker);
    // A box with equal corners has no size to zoom to, so it takes the other branch, which keeps
    // the present zoom and only centres.
    if (zoom && box.first != box.second) {
        lRECT rect = lRECT::FromCorners({box.first, box.second});
        rect.Normalize();
        ZoomToRect(view, rect, 1, false);
    } else {
        const lPOINT centre = MarkerCentre(*marker);
        SetView(view, view.zoom, centre.x, centre.y, true, false);
    }
    // A marker without a text leaves the status line to its producer (the
    // drill path's length).
    if (!marker->text.empty()) {
        SetStatusText(marker->text);
    }
}

void ClosestMarker(MARKER_LIST& markers, lPOINT point) {
    int closest = -1;
    std::uint32_t best = 0;
    int index = 0;
    for (const GX_MARKER& marker : markers.items) {
        const lPOINT centre = MarkerCentre(marker);
        const std::uint32_t d = point.DistanceTo(centre.x, centre.y);
        // The index test lets the first marker in whatever its distance, and the strict comparison
        // keeps the earlier of two equal ones. With distances 7, 3 and 3 index 1 wins; an empty
        // list leaves -1.
        if (closest < 0 || d < best) {
            best = d;
            closest = index;
        }
        ++index;
    }
    markers.current = closest;
}

int CorrectMarkers(MARKER_LIST& markers, bool all) {
    const GX_MARKER* current = CurrentMarker(markers);
    // A current marker is needed only for the single correction; with all set, a null one is never
    // dereferenced.
    if (!all && current == nullptr) {
        return 0;
    }
    int count = 0;
    {
        const EditStep step;
        if (all) {
            for (const GX_MARKER& marker : markers.items) {
                count += InsertMarkerPolygons(marker);
            }
        } else {
            count = InsertMarkerPolygons(*current);
        }
        // One commit after the loop makes all the insertions a single step, and it has to run
        // before the block closes that step.
        CommitNewElementsRedraw(false, true, false);
    }
    // After the step closes, which resets the status line.
    ShowCountMessage(count, "polygon", "inserted", false);
    return count;
}

bool CurrentMarkerHasPolygons(MARKER_LIST& markers) {
    const GX_MARKER* marker = CurrentMarker(markers);
    return marker != nullptr && marker->polygons != nullptr;
}

bool AnyMarkerHasPolygons(const MARKER_LIST& markers) {
    for (const GX_MARKER& marker : markers.items) {
        if (marker.polygons != nullptr) {
            return true;
        }
    }
    return false;
}

} // namespace kv::view
