/*
 * Stamps the polygons an outline pass adds, so that a later step can read an outline's negative id
 * back to the element's place in the caller's table.
 */
#include "board/outlines/outline_marks.hpp"

#include "board/store/board_database.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "geometry/records/poly_group.hpp"

namespace kv {

namespace {

constexpr std::uint32_t kOutlineFlagCleared = 0x40;

// A record not in the chain gives the chain's length, not an error.
std::uint32_t RecordIndex(const REGION& region, const ELEMENT_RECORD* record) {
    std::uint32_t index = 0;
    for (const ELEMENT_RECORD* r = region.records; r != nullptr && r != record; r = r->next) {
        ++index;
    }
    return index;
}

} // namespace

ELEMENT_PLACE ElementPlaceOf(const DBP& pair) {
    return ELEMENT_PLACE{GetRegionPosition(pair.region), pair.region->kind, pair.region->dcode,
                         RecordIndex(*pair.region, pair.element)};
}

// The inverse of the tag made below: id -1 gives index 0, id -3 gives 2. Adding 1 before negating
// keeps the lowest id from overflowing.
std::int32_t OutlineTagIndex(std::int32_t id) {
    return id < 0 ? -(id + 1) : -1;
}

void MarkOutlineGroups(lPOLYGROUP* groups, const OUTLINE_MARKS& marks) {
    if (groups == nullptr) {
        return;
    }
    const DBP& current = Board().currentDbp;
    std::int32_t tag = 0;
    const bool tagging = (OperationOptions() & kOutlineTagElements) != 0 &&
                         marks.places != nullptr && current.element != nullptr;
    if (tagging) {
        marks.places->push_back(ElementPlaceOf(current));
        // Taken after the push, so the first place gets -1 and no tag is 0.
        tag = -static_cast<std::int32_t>(marks.places->size());
    }
    for (lPOLYGROUP* g = groups; g != nullptr; g = g->next) {
        lPOLY& outline = *g->polys;
        // Cleared before the provider's bits go in, so the provider can set 0x40 again.
        outline.flags &= ~kOutlineFlagCleared;
        if (marks.flagProvider) {
            outline.flags |= marks.flagProvider();
        }
        if (tagging) {
            outline.id = tag;
        }
    }
}

} // namespace kv
