/*
 * Prepares cutter polygons so that many can be taken out of a polygon together: outlines are
 * copied and united, groups with holes are set apart, and the hole-free rest become the holes of
 * one box around them all.
 */
#include "geometry/polygon/cutter_frame.hpp"

#include "geometry/polygon/list_union.hpp"
#include "geometry/records/poly_lists.hpp"

#include <cstdint>
#include <utility>

namespace kv {

namespace {

// Clear of the polygon and the cutters by far more than the engine's
// tolerances, so that the frame's own edges meet nothing.
constexpr std::int32_t kCutterFrameMargin = 100;

} // namespace

GroupListPtr UnitedOutlines(const std::vector<const lPOLYGROUP*>& groups) {
    GroupListPtr cutters;
    for (const lPOLYGROUP* n : groups) {
        LinkChainInFront(cutters, GroupListPtr(NewPolyGroup(new lPOLY(*n->polys))));
    }
    UnionPolygonList(cutters, true);
    return cutters;
}

GroupListPtr TakeHoledGroups(GroupListPtr& list) {
    GroupListPtr holed;
    GroupListPtr plain;
    while (list != nullptr) {
        // The sort reads the first polygon's next link unchecked, so each group on the list must
        // have an outline.
        GroupListPtr g = PopFrontGroup(list);
        GroupListPtr& to = g->polys->next != nullptr ? holed : plain;
        LinkChainInFront(to, std::move(g));
    }
    list = std::move(plain);
    return holed;
}

GroupListPtr CutterFrame(const lPOLY& around, GroupListPtr cutters) {
    lRECT box = around.box;
    for (const lPOLYGROUP* g = cutters.get(); g != nullptr; g = g->next) {
        box.Include(g->polys->box);
    }
    box.Inflate(kCutterFrameMargin);
    GroupListPtr frame(NewPolyGroup(new lPOLY(box)));
    for (lPOLYGROUP* g = cutters.get(); g != nullptr; g = g->next) {
        // The group gives up its polygon before the frame takes it, so the chain has one owner.
        // The next link is then overwritten, so holes would be lost here.
        lPOLY* outline = std::exchange(g->polys, nullptr);
        outline->next = frame->polys->next;
        frame->polys->next = outline;
    }
    ReorientPolyGroup(*frame, 1);
    return frame;
}

} // namespace kv
