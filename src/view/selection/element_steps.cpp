/*
 * Moves a record's current end, arc centre or outline vertex one step. StepElementEnd picks the
 * step by kind and hands outlined kinds to StepAlongOutline, which moves the edge cursor and
 * reports in the status bar.
 */
#include "view/selection/element_steps.hpp"

#include "board/elements/element_descriptor.hpp"
#include "foundation/reporting/messages.hpp"
#include "view/texts/element_texts.hpp"

namespace kv::view {

void StepAlongOutline(ELEMENT_REC& rec, lPOINT pickPoint, bool next) {
    const lPOLY* outline = CurrentOutlinePolygon(rec);
    const lPOINT local{pickPoint.x - rec.blockOffset.x, pickPoint.y - rec.blockOffset.y};
    bool stepped = true;
    if (outline != nullptr && rec.currentEdge >= 0 && outline->PointOf(rec.currentEdge) == local) {
        stepped = StepOutlineVertex(rec, next);
    } else {
        SelectNearestEdge(rec, pickPoint, true);
    }
    outline = CurrentOutlinePolygon(rec);
    if (outline == nullptr) {
        return;
    }
    // After a re-selection stepped is still true, so only the next vertex being 0 marks the end
    // there. Only a routing path stops with the beep; other open outlines still get their edge
    // described.
    const bool atOpenEnd =
        outline->IsOpen() && (!stepped || outline->NextVertex(rec.currentEdge) == 0);
    if (rec.kind == kRoutingPath && atOpenEnd) {
        BeepWarning();
        SetStatusText("End of path\n");
        return;
    }
    SetStatusText(DescribeEdge(outline->GetEdge(rec.currentEdge)));
}

bool StepElementEnd(ELEMENT_REC& rec, lPOINT pickPoint, bool arcCentre) {
    switch (rec.kind) {
    case kRegionKind:
    case kComponent:
    case kRoutingPath:
        StepAlongOutline(rec, pickPoint, !arcCentre);
        return true;
    case kArc:
        // -1 stands for the centre; from -1 or 1 the other end is 0, from 0 it is 1.
        rec.currentEnd = arcCentre ? -1 : (rec.currentEnd == 0 ? 1 : 0);
        return true;
    case kFlash:
    case kStraight:
        if (arcCentre) {
            return false;
        }
        rec.currentEnd = rec.currentEnd == 0 ? 1 : 0;
        return true;
    default:
        return false;
    }
}

} // namespace kv::view
