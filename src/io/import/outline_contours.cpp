/*
 * Turns queued outline draws into closed polygons without reordering them: draws joined end to
 * start grow one contour, and a gap finishes it and begins the next.
 */
#include "io/import/outline_contours.hpp"

#include "geometry/records/poly_lists.hpp"
#include "io/import/import_contour.hpp"

#include <memory>

namespace kv {

namespace {

lPOINT DrawStart(const IMPORT_ITEM& item) {
    return item.kind == kImportArc ? item.arc.start : item.segment.start;
}

lPOINT DrawEnd(const IMPORT_ITEM& item) {
    return item.kind == kImportArc ? item.arc.end : item.segment.end;
}

// Builds the contours of one queue, linking each at the front of the list;
// false at the first run that is open or degenerate.
bool AddQueueContours(const IMPORT_QUEUE& queue, GroupListPtr& list) {
    std::unique_ptr<IMPORT_CONTOUR> contour;
    lPOINT first = kNoPoint;
    lPOINT last = kNoPoint;
    auto finish = [&]() {
        if (!contour) {
            return true;
        }
        GroupListPtr polygon = FinishContour(*contour);
        contour.reset();
        // The run must close: draws (0,0) to (10,0), on to (10,10) and back to (0,0) pass, while
        // the first two alone fail.
        if (last != first || !polygon) {
            return false;
        }
        LinkChainInFront(list, std::move(polygon));
        return true;
    };
    for (const IMPORT_ITEM& item : queue.items) {
        if (item.kind != kImportStraight && item.kind != kImportArc) {
            continue;
        }
        // Only a gap ends a run, so a contour that touches its first point midway simply goes on.
        if (contour && DrawStart(item) != last && !finish()) {
            return false;
        }
        if (!contour) {
            contour = std::make_unique<IMPORT_CONTOUR>();
            first = DrawStart(item);
        }
        if (item.kind == kImportArc) {
            AddContourArcDraw(*contour, item.arc);
        } else {
            // A straight draw adds just its start, since its end is the next draw's start or, at
            // the close, the contour's first point.
            AddContourStart(*contour, item.segment.start);
        }
        last = DrawEnd(item);
    }
    // No later draw closes the last run; a queue without draws succeeds and adds nothing.
    return finish();
}

} // namespace

GroupListPtr ContoursInDrawingOrder(const IMPORT_QUEUE& outline, const IMPORT_QUEUE* partner) {
    GroupListPtr list;
    if (!AddQueueContours(outline, list) ||
        (partner != nullptr && !AddQueueContours(*partner, list))) {
        return nullptr;
    }
    return list;
}

} // namespace kv
