/*
 * Turns database elements into the plain forms used by geometry code: an end-point record, or a
 * search edge made singly or as a list. The kind of the pair's region decides how the element
 * pointer is cast, so the two must belong together. A separate walk climbs from a group to the
 * outermost block around it.
 */
#include "board/elements/element_edges.hpp"

#include "board/store/board_storage.hpp"

namespace kv {

ENDPOINT_REC EndpointFromElement(const DBP& element) {
    ENDPOINT_REC record{{0, 0}, {0, 0}, 0, 0, element.element, 0, 0};
    switch (element.region->kind) {
    case kFlash:
        record.first = static_cast<const FLASH_RECORD*>(element.element)->point;
        break;
    case kStraight: {
        const END_PTS& segment = static_cast<const STRAIGHT_RECORD*>(element.element)->segment;
        record.first = segment.start;
        record.second = segment.end;
        break;
    }
    default:
        break;
    }
    return record;
}

EDGE MakeElementEdge(const DBP& element) {
    // Kinds other than draws and arcs keep these no-point ends.
    lARC arc{kNoPoint, kNoPoint, {0, 0}, 0, 0};
    std::uint32_t flags = 0;
    switch (element.region->kind) {
    case kStraight: {
        const END_PTS& segment = static_cast<const STRAIGHT_RECORD*>(element.element)->segment;
        arc = {segment.start, segment.end, {0, 0}, 0, 0};
        break;
    }
    case kArc:
        arc = static_cast<const ARC_RECORD*>(element.element)->arc;
        flags = EF_ARC | EF_NORMALIZED;
        break;
    default:
        break;
    }
    return {lPOLY_EDGE(arc, flags), element, 0};
}

EdgeList BuildDrawEdgeList(std::span<const DBP> elements) {
    EdgeList list;
    for (const DBP& element : elements) {
        list.AddTail(MakeElementEdge(element));
    }
    return list;
}

REGION* FindOutermostBlockNode(REGION* region) {
    // Each step goes to the group owning the current container, so a group in an inner block
    // climbs through that block's group to the outer one's. An owner without a group also ends the
    // climb.
    while (region->owner != nullptr && region->owner->type != kSublayerNode &&
           region->owner->ownerRegion != nullptr) {
        region = region->owner->ownerRegion;
    }
    return region;
}

} // namespace kv
