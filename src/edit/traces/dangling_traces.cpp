/*
 * Looks for draws that do not bridge two elements, layer by layer. The draws to judge come from
 * ActiveLayerDraws; for each layer LAYER_OUTLINES gathers the polygons of the painting elements,
 * and ContactsOfEnd asks it what lies at each end of a wide enough draw. Thinner draws skip the
 * polygons and are compared by their end coordinates. Both paths add to one list, which
 * SelectListedDraws turns into the selection after the last layer.
 */
#include "edit/traces/dangling_traces.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_edges.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/flash_pads.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/region_visitors.hpp"
#include "edit/traces/layer_draws.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "geometry/search/quadtree.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <vector>

namespace kv {

namespace {

// Draws narrower than this are outline and silkscreen lines: they meet
// other lines end to end, never pads.
constexpr std::int32_t kThinDrawLimit = 2;

// Both pointers are borrowed: the element from its REGION's record chain, the group from a list
// kept in LAYER_OUTLINES::owned_.
struct ELEMENT_OUTLINE {
    const ELEMENT_RECORD* element = nullptr;
    const lPOLYGROUP* group = nullptr;
};

// The outline groups of every painting element of one layer, each with its
// element, filed by box.
class LAYER_OUTLINES {
public:
    // Works in two passes, because the tree is built over the box round all groups, which is known
    // only after the walk. An element with several groups gets one entry per group, each with the
    // same element pointer.
    explicit LAYER_OUTLINES(int layer) {
        SET_OF_SMALL_INTS one;
        one.Set(layer, true);
        const ShapeCachePassScope pass;
        std::vector<lRECT> boxes;
        lRECT all = kEmptyRect;
        VisitLayerSetRegions(one, true, false, false, [&](REGION* region) {
            if (!CanElementBePolygon(*region)) {
                return true;
            }
            for (ELEMENT_RECORD* record = region->records; record != nullptr;
                 record = record->next) {
                GroupListPtr& groups = owned_.emplace_back(ElementToPolyGroups({region, record}));
                for (const lPOLYGROUP* group = groups.get(); group != nullptr;
                     group = group->next) {
                    lRECT box = kEmptyRect;
                    PolyChainBBoxAndCount(group->polys, box);
                    outlines_.push_back({record, group});
                    boxes.push_back(box);
                    all.Include(box);
                }
            }
            return true;
        });
        BuildOrClear(tree_, all, static_cast<std::int64_t>(outlines_.size()), [&] {
            // The index is shared: boxes[i] is the box of outlines_[i], and the tree stores i.
            for (std::size_t i = 0; i < outlines_.size(); ++i) {
                tree_.InsertBoxed(i, boxes[i]);
            }
        });
    }

    // Every outline whose box meets the box, until fn returns true.
    template <typename Fn>
    void VisitNear(const lRECT& box, Fn&& fn) {
        VisitItemsInBox(tree_.root.get(), box,
                        [&](const BBNODE<std::size_t>& node) { return fn(outlines_[node.item]); });
    }

private:
    // Owns the groups that outlines_ points into, so the lists have to stay here as long as the
    // tree is searched.
    std::vector<GroupListPtr> owned_;
    std::vector<ELEMENT_OUTLINE> outlines_;
    QT1P<std::size_t> tree_;
};

// What one end of a draw meets: up to two elements holding it, and one
// passing near it.
struct END_CONTACTS {
    std::array<const ELEMENT_RECORD*, 3> elements{};

    bool Holds(const ELEMENT_RECORD* element) const {
        return std::find(elements.begin(), elements.end(), element) != elements.end();
    }
};

// Slots 0 and 1 take two different elements whose outline holds the end point, slot 2 the first
// one that merely passes closer than the radius. The draw's own outline is skipped, or it would
// count as a contact of itself. The visit stops at the second holder: whatever the other end meets
// differs from at least one of the two, so further contacts could not change the answer.
END_CONTACTS ContactsOfEnd(LAYER_OUTLINES& outlines, lPOINT end, std::int32_t radius,
                           const ELEMENT_RECORD* own, const END_CONTACTS* start) {
    END_CONTACTS contacts;
    const ELEMENT_RECORD*& first = contacts.elements[0];
    const ELEMENT_RECORD*& second = contacts.elements[1];
    const ELEMENT_RECORD*& near = contacts.elements[2];
    const lRECT box{end.x - radius, end.y - radius, end.x + radius, end.y + radius};
    outlines.VisitNear(box, [&](const ELEMENT_OUTLINE& outline) {
        if (outline.element == own) {
            return false;
        }
        if (outline.group->ContainsPoint(end.x, end.y)) {
            // One element may come up through several groups; a repeat of the first holder must
            // not fill the second slot.
            if (first == nullptr) {
                first = outline.element;
            } else if (outline.element != first) {
                second = outline.element;
                return true;
            }
        } else if (near == nullptr &&
                   outline.group->DistanceToBoundary(end.x, end.y) <
                       static_cast<std::uint32_t>(radius) &&
                   (start == nullptr || !start->Holds(outline.element))) {
            // Elements already met at the start are passed over. There is a single near slot, and
            // a neighbour shared by both ends could keep out a different one that would connect
            // the draw.
            near = outline.element;
        }
        return false;
    });
    return contacts;
}

// Whether the two ends meet two different elements.
bool MeetsTwoElements(const END_CONTACTS& start, const END_CONTACTS& end) {
    // With A at both ends the answer is false. With A and B at the start and A at the end it is
    // true through B. An end that meets nothing leaves all its slots null and gives false.
    for (const ELEMENT_RECORD* a : start.elements) {
        for (const ELEMENT_RECORD* b : end.elements) {
            if (a != nullptr && b != nullptr && a != b) {
                return true;
            }
        }
    }
    return false;
}

std::int32_t DrawWidth(const DBP& draw) {
    const SHAPE_EXTENT extent = GetShapeExtent(RegionShape(*draw.region), false);
    return std::min(extent.width, extent.height);
}

// Thin draws meet only each other, exactly end to end.
void AddDanglingThinDraws(const std::vector<DBP>& thin, SORTED_DBP_LIST& dangling) {
    // Holds two entries per draw, one for each end, keyed by exact coordinates: ends one unit
    // apart do not meet.
    std::multimap<std::pair<int, int>, const ELEMENT_RECORD*> ends;
    std::vector<END_PTS> segments;
    for (const DBP& draw : thin) {
        const END_PTS points = MakeElementEdge(draw).edge.EndPoints();
        segments.push_back(points);
        ends.emplace(std::pair{points.start.x, points.start.y}, draw.element);
        ends.emplace(std::pair{points.end.x, points.end.y}, draw.element);
    }
    // Entries of the draw itself do not count, so a draw whose two ends coincide is not taken as
    // meeting another.
    const auto meetsOther = [&ends](lPOINT p, const ELEMENT_RECORD* own) {
        const auto [from, to] = ends.equal_range({p.x, p.y});
        return std::any_of(from, to, [own](const auto& entry) { return entry.second != own; });
    };
    for (std::size_t i = 0; i < thin.size(); ++i) {
        // One open end is enough to list a draw. In a chain of three with both outer ends free,
        // the outer two are listed and the middle one is not, since listed draws still count as
        // contacts.
        if (!meetsOther(segments[i].start, thin[i].element) ||
            !meetsOther(segments[i].end, thin[i].element)) {
            dangling.Add(thin[i]);
        }
    }
}

void AddDanglingDrawsOfLayer(int layer, const std::vector<DBP>& draws, SORTED_DBP_LIST& dangling) {
    LAYER_OUTLINES outlines(layer);
    std::vector<DBP> thin;
    for (const DBP& draw : draws) {
        const std::int32_t width = DrawWidth(draw);
        if (width < kThinDrawLimit) {
            thin.push_back(draw);
            continue;
        }
        const END_PTS ends = MakeElementEdge(draw).edge.EndPoints();
        // A width of 10 gives a radius of 5, and the near test is strict: passing at 4 counts, at
        // 5 does not. A width of 1 would give 0, which no distance is below; such draws have
        // already gone to the thin list.
        const std::int32_t radius = width / 2;
        const END_CONTACTS start =
            ContactsOfEnd(outlines, ends.start, radius, draw.element, nullptr);
        const END_CONTACTS end = ContactsOfEnd(outlines, ends.end, radius, draw.element, &start);
        if (!MeetsTwoElements(start, end)) {
            dangling.Add(draw);
        }
    }
    AddDanglingThinDraws(thin, dangling);
}

} // namespace

int SelectDanglingTraces() {
    // Stays -1 when the guarded body is left before the count is assigned.
    int count = -1;
    RunGuarded([&] {
        const CWorkingScope working("Working", false, false);
        // Has to come before the draws are collected: ActiveLayerDraws walks the unselected bank,
        // so draws still selected would be missed.
        DeselectAll();
        ResetElementActionState();
        ComputeActiveLayerRange();
        SORTED_DBP_LIST dangling;
        for (const auto& [layer, draws] : ActiveLayerDraws()) {
            AddDanglingDrawsOfLayer(layer, draws, dangling);
        }
        count = SelectListedDraws(dangling);
    });
    return count;
}

} // namespace kv
