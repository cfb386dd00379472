#include "geometry/polygon/united_at_once.hpp"

#include "geometry/polygon/boxed_edges.hpp"
#include "geometry/polygon/cutter_frame.hpp"
#include "geometry/polygon/engine_error.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/records/poly_lists.hpp"

#include <algorithm>
#include <utility>

namespace kv {

namespace {

bool AnyEdgeInBox(const lPOLY& outline, const lRECT& box) {
    std::int32_t index = 0;
    do {
        if (!outline.GetEdge(index).BBox().IsDisjoint(box)) {
            return true;
        }
        index = outline.NextVertex(index);
    } while (index != 0);
    return false;
}

// Whether the box lies inside the outline with no edge of it in the box:
// another layer's pour so holds most holes of a pour, which the union then
// fills with nothing of them left, without a cut to learn it.
bool OutlineHoldsBox(const lPOLY& outline, const lRECT& box) {
    return box.IsInside(outline.box) && !AnyEdgeInBox(outline, box) &&
           outline.ContainsPoint(box.minx, box.miny);
}

GroupListPtr HoleAsOutline(const lPOLY& hole) {
    PolyChainPtr outline(new lPOLY(hole));
    outline->SetOrientation(0);
    GroupListPtr group(NewPolyGroup(outline.get()));
    outline.release();
    return group;
}

// The area within the hole (turned into an outline) that the other group
// covers.
GroupListPtr WithinHole(const lPOLY& hole, GroupListPtr other) {
    GROUP_EDGE_TREES a;
    a.Reset(HoleAsOutline(hole).release());
    GROUP_EDGE_TREES b;
    b.Reset(other.release());
    return BooleanIntersectGroups(a, b);
}

// Takes the holes off the groups, each turned into an outline of its own.
PolyChainPtr TakeHolesAsOutlines(lPOLYGROUP* list) {
    PolyChainPtr holes;
    for (lPOLYGROUP* g = list; g != nullptr; g = g->next) {
        while (g->polys->next != nullptr) {
            lPOLY* hole = std::exchange(g->polys->next, g->polys->next->next);
            hole->SetOrientation(0);
            hole->next = holes.release();
            holes.reset(hole);
        }
    }
    return holes;
}

// Below this many the neighbours are united one at a time.
constexpr std::size_t kFewestUnitedAtOnce = 2;

// The group's outline and the neighbours united in one pass: within a
// frame around them all, the outline's outside meets the neighbours'
// outside in what lies outside the union, whose one inner boundary is the
// union's outline and whose islands are its holes. Neighbours whose union
// rings a hole of its own are left out of the pass and handed back as
// `rings`. None when the union is not a single group so read or the pass
// cannot be made.
std::optional<GroupListPtr> UniteAtOnce(const lPOLYGROUP& group,
                                        const std::vector<const lPOLYGROUP*>& neighbours,
                                        GroupListPtr& rings) {
    GroupListPtr outside;
    try {
        GroupListPtr cutters = UnitedOutlines(neighbours);
        rings = TakeHoledGroups(cutters);
        if (cutters == nullptr) {
            return std::nullopt;
        }
        GroupListPtr frame = CutterFrame(*group.polys, std::move(cutters));
        GroupListPtr groupOutside(NewPolyGroup(new lPOLY(frame->polys->box)));
        groupOutside->polys->next = new lPOLY(*group.polys);
        ReorientPolyGroup(*groupOutside, 1);
        GROUP_EDGE_TREES a;
        a.Reset(groupOutside.release());
        GROUP_EDGE_TREES b;
        b.Reset(frame.release());
        outside = BooleanIntersectGroups(a, b);
    } catch (const POLYGON_ENGINE_ERROR&) {
        return std::nullopt;
    }
    lPOLYGROUP* around = nullptr;
    for (lPOLYGROUP* g = outside.get(); g != nullptr; g = g->next) {
        if (g->polys == nullptr) {
            continue;
        }
        if (g->polys->next == nullptr) {
            continue;
        }
        if (around != nullptr || g->polys->next->next != nullptr) {
            return std::nullopt;
        }
        around = g;
    }
    if (around == nullptr) {
        return std::nullopt;
    }
    GroupListPtr united(NewPolyGroup(std::exchange(around->polys->next, nullptr)));
    united->tag = group.tag;
    for (lPOLYGROUP* g = outside.get(); g != nullptr; g = g->next) {
        if (g != around && g->polys != nullptr) {
            lPOLY* hole = std::exchange(g->polys, nullptr);
            hole->next = united->polys->next;
            united->polys->next = hole;
        }
    }
    ReorientPolyGroup(*united, 1);
    return united;
}

// Gives the union of the group's outline with the neighbours the group's
// holes less those neighbours; the holes no neighbour comes near go over
// whole. False when a hole cannot be cut so.
bool TakeHolesLessNeighbours(lPOLYGROUP& united, const lPOLYGROUP& group,
                             const std::vector<const lPOLYGROUP*>& neighbours) {
    std::vector<const lPOLYGROUP*> near;
    for (const lPOLY* hole = group.polys->next; hole != nullptr; hole = hole->next) {
        lRECT reach = hole->box;
        reach.Inflate(kQuietHoleMargin);
        near.clear();
        for (const lPOLYGROUP* n : neighbours) {
            if (OutlineReaches(*n->polys, reach)) {
                near.push_back(n);
            }
        }
        if (near.empty()) {
            auto* kept = new lPOLY(*hole);
            kept->next = united.polys->next;
            united.polys->next = kept;
            continue;
        }
        std::optional<GroupListPtr> pieces = HoleLessNeighbours(*hole, near);
        if (!pieces) {
            return false;
        }
        for (lPOLYGROUP* piece = pieces->get(); piece != nullptr; piece = piece->next) {
            if (piece->polys != nullptr) {
                lPOLY* rest = std::exchange(piece->polys, nullptr);
                rest->next = united.polys->next;
                united.polys->next = rest;
            }
        }
    }
    ReorientPolyGroup(united, 1);
    return true;
}

// The groups with their trees; false when one has none.
bool TreesOfGroups(GroupListPtr list, std::vector<std::unique_ptr<GROUP_EDGE_TREES>>& out) {
    while (list != nullptr) {
        out.push_back(std::make_unique<GROUP_EDGE_TREES>());
        out.back()->Reset(PopFrontGroup(list).release());
        if (!out.back()->IsBuilt()) {
            return false;
        }
    }
    return true;
}

// Whether the group, whose edges meet none of the entry's, holds one of the
// entry's holes: the union then fills that hole.
bool HoldsHoleOf(pkPOLY_D& group, pkPOLY_D& entry) {
    const lRECT& box = group.OutlinePoly()->box;
    return entry.AnyPolygonInBox(
        [&group, &box](lPOLY* poly, bool hole) {
            if (!hole || !poly->box.IsInside(box)) {
                return false;
            }
            const lPOINT first = poly->PointOf(0);
            return group.ContainsPoint(first.x, first.y);
        },
        box);
}

// Whether no edge of the entry comes near a hole of the group: each hole
// then lies wholly inside the entry's area, which fills it, or wholly
// outside, where it stays a hole of their union.
bool HolesClearOfEntry(const pkPOLY_D& group, pkPOLY_D& entry) {
    for (const lPOLY* hole = group.group->polys->next; hole != nullptr; hole = hole->next) {
        lRECT reach = PolygonExtent(*hole);
        reach.Inflate(kQuietHoleMargin);
        if (entry.AnyBoundaryEdgeInBox(
                reach, [](const lPOLY*, std::int32_t, std::intptr_t) { return true; }, 0)) {
            return false;
        }
    }
    return true;
}

// Keeps out the groups with a hole that another's outline box comes near:
// the pass reads the neighbours by their outlines and puts their holes back
// after, which only holds while nothing else covers them.
void DropHolesReachedByOthers(std::vector<pkPOLY_D*>& meeting) {
    std::erase_if(meeting, [&meeting](const pkPOLY_D* group) {
        for (const lPOLY* hole = group->group->polys->next; hole != nullptr; hole = hole->next) {
            lRECT reach = PolygonExtent(*hole);
            reach.Inflate(kQuietHoleMargin);
            for (const pkPOLY_D* other : meeting) {
                if (other != group && !other->OutlinePoly()->box.IsDisjoint(reach)) {
                    return true;
                }
            }
        }
        return false;
    });
}

// The neighbours' holes that the entry does not fill, as holes of the union.
void AddNeighbourHoles(lPOLYGROUP& united, pkPOLY_D& entry, const std::vector<pkPOLY_D*>& meeting) {
    for (const pkPOLY_D* other : meeting) {
        for (const lPOLY* hole = other->group->polys->next; hole != nullptr; hole = hole->next) {
            const lPOINT first = hole->PointOf(0);
            if (!entry.ContainsPoint(first.x, first.y)) {
                united.AddHole(new lPOLY(*hole));
            }
        }
    }
    ReorientPolyGroup(united, 1);
}

} // namespace

bool OutlineReaches(const lPOLY& outline, const lRECT& box) {
    if (outline.box.IsDisjoint(box)) {
        return false;
    }
    // No edge comes near: the box lies wholly inside or wholly outside.
    return AnyEdgeInBox(outline, box) || outline.ContainsPoint(box.minx, box.miny);
}

std::optional<GroupListPtr> HoleLessNeighbours(const lPOLY& hole,
                                               const std::vector<const lPOLYGROUP*>& neighbours) {
    if (neighbours.empty()) {
        return HoleAsOutline(hole);
    }
    lRECT reach = hole.box;
    reach.Inflate(kQuietHoleMargin);
    for (const lPOLYGROUP* n : neighbours) {
        if (OutlineHoldsBox(*n->polys, reach)) {
            return GroupListPtr();
        }
    }
    GroupListPtr pieces;
    try {
        GroupListPtr cutters = UnitedOutlines(neighbours);
        GroupListPtr rings = TakeHoledGroups(cutters);
        PolyChainPtr ringHoles = TakeHolesAsOutlines(rings.get());
        LinkChainInFront(cutters, std::move(rings));
        pieces = WithinHole(hole, CutterFrame(hole, std::move(cutters)));
        while (ringHoles != nullptr) {
            PolyChainPtr inside = std::move(ringHoles);
            ringHoles.reset(std::exchange(inside->next, nullptr));
            GroupListPtr holed(NewPolyGroup(inside.get()));
            inside.release();
            LinkChainInFront(pieces, WithinHole(hole, std::move(holed)));
        }
    } catch (const POLYGON_ENGINE_ERROR&) {
        return std::nullopt;
    }
    for (const lPOLYGROUP* g = pieces.get(); g != nullptr; g = g->next) {
        if (g->polys != nullptr && g->polys->next != nullptr) {
            return std::nullopt;
        }
    }
    return pieces;
}

std::optional<MEETING_AT_ONCE>
UniteMeetingAtOnce(GROUP_EDGE_TREES& entry, const std::vector<GROUP_EDGE_TREES*>& candidates) {
    MEETING_AT_ONCE once;
    for (GROUP_EDGE_TREES* other : candidates) {
        if ((GroupsEdgesMeet(&entry, other) || HoldsHoleOf(*other, entry)) &&
            HolesClearOfEntry(*other, entry)) {
            once.taken.push_back(other);
        }
    }
    DropHolesReachedByOthers(once.taken);
    if (once.taken.size() < kFewestUnitedAtOnce) {
        return std::nullopt;
    }
    std::vector<const lPOLYGROUP*> neighbours;
    for (const GROUP_EDGE_TREES* other : once.taken) {
        neighbours.push_back(other->group);
    }
    GroupListPtr rings;
    std::optional<GroupListPtr> united = UniteAtOnce(*entry.group, neighbours, rings);
    if (!united || !TakeHolesLessNeighbours(**united, *entry.group, neighbours)) {
        return std::nullopt;
    }
    AddNeighbourHoles(**united, entry, once.taken);
    once.united = std::make_unique<GROUP_EDGE_TREES>();
    once.united->Reset(united->release());
    if (!once.united->IsBuilt() || !TreesOfGroups(std::move(rings), once.rings)) {
        return std::nullopt;
    }
    return once;
}

} // namespace kv
