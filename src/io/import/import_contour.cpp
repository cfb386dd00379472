/*
 * Collects one region contour in a polygon builder while holding back a full circle that arrives
 * before any vertex. Later edges settle the held circle first, so edges keep their drawing order.
 * FinishContour does not empty the contour, so ClearContour has to run before the next one starts.
 */
#include "io/import/import_contour.hpp"

#include <utility>

namespace kv {

namespace {

bool IsFullCircle(const lARC& arc) {
    return (arc.mask & kFullCircleMask) == kFullCircleMask;
}

void AddContourArc(IMPORT_CONTOUR& contour, const lARC& arc) {
    const bool counterClockwise = (arc.mask & kTwinMaskBit) != 0;
    contour.builder.AddArc(arc, counterClockwise ? 1 : 0, false);
    ++contour.vertices;
}

void AddCircleUnlessIgnored(IMPORT_CONTOUR& contour, const lARC& circle) {
    if (!contour.ignoreCircle || !contour.ignoreCircle(circle)) {
        AddContourArc(contour, circle);
    }
}

void SettleDeferredCircle(IMPORT_CONTOUR& contour) {
    if (!contour.HasDeferredCircle()) {
        return;
    }
    const lARC circle = contour.deferredCircle;
    // The slot is emptied before the callback is asked, so the circle cannot be settled a second
    // time if the callback throws.
    contour.deferredCircle.centre = kNoPoint;
    AddCircleUnlessIgnored(contour, circle);
}

} // namespace

void AddContourStart(IMPORT_CONTOUR& contour, lPOINT start) {
    SettleDeferredCircle(contour);
    contour.builder.AddPoint(start.x, start.y);
    ++contour.vertices;
}

void AddContourArcDraw(IMPORT_CONTOUR& contour, const lARC& arc) {
    SettleDeferredCircle(contour);
    if (!IsFullCircle(arc)) {
        AddContourArc(contour, arc);
    } else if (contour.vertices == 0) {
        // The held circle is not counted in vertices. If a second circle follows, the first is
        // settled above, and the second is held only if the first was ignored.
        contour.deferredCircle = arc;
    } else {
        AddCircleUnlessIgnored(contour, arc);
    }
}

GroupListPtr FinishContour(IMPORT_CONTOUR& contour) {
    // A circle that stayed alone is added without asking. Its slot must be cleared here, or the
    // settling below would add it again.
    if (contour.HasDeferredCircle() && contour.vertices == 0) {
        AddContourArc(contour, contour.deferredCircle);
        contour.deferredCircle.centre = kNoPoint;
    }
    SettleDeferredCircle(contour);
    lPOLY poly = contour.builder.ToPoly(0);
    if (lPOLY::IsDegenerate(&poly)) {
        return nullptr;
    }
    return GroupListPtr(new lPOLYGROUP(std::move(poly)));
}

void ClearContour(IMPORT_CONTOUR& contour) {
    contour.builder.Restart(nullptr);
    contour.deferredCircle.centre = kNoPoint;
    contour.vertices = 0;
}

} // namespace kv
