#include "geometry/polygon/untouched_holes.hpp"

#include "geometry/polygon/boxed_edges.hpp"
#include "geometry/polygon/engine_error.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Below this many holes set aside the copies cost more than they save.
constexpr std::int32_t kFewestHolesSetAside = 16;
// Wider than the engine's tolerances, so that a union whose edges keep this
// far from a hole's extent cannot move the hole's edges.
constexpr std::int32_t kUntouchedHoleMargin = 10;

std::int32_t HoleCount(const GROUP_EDGE_TREES& g) {
    std::int32_t n = 0;
    for (const lPOLY* h = g.group->polys->next; h != nullptr; h = h->next) {
        ++n;
    }
    return n;
}

struct HOLES_SET_ASIDE {
    // The operand's outline with the holes the other's edges come near.
    GROUP_EDGE_TREES rest;
    // Copies of the holes that stay holes of the union.
    PolyChainPtr kept;
    // Some hole lies inside the other operand, which fills it.
    bool filled = false;
};

// The operand's holes sorted against the other's edges; null when too few
// would be set aside.
std::unique_ptr<HOLES_SET_ASIDE> SetAsideUntouchedHoles(const GROUP_EDGE_TREES& operand,
                                                        GROUP_EDGE_TREES& other) {
    if (HoleCount(operand) < kFewestHolesSetAside) {
        return nullptr;
    }
    const lPOLY& outline = *operand.group->polys;
    lRECT reach = PolygonExtent(outline);
    reach.Inflate(kUntouchedHoleMargin);
    const std::vector<BOXED_EDGE> edges = BoxedEdges(other.group, &reach);
    const BOXED_EDGE_TREES otherEdges(edges);
    std::vector<const lPOLY*> near;
    std::vector<const lPOLY*> kept;
    bool filled = false;
    for (const lPOLY* hole = outline.next; hole != nullptr; hole = hole->next) {
        lRECT around = PolygonExtent(*hole);
        around.Inflate(kUntouchedHoleMargin);
        if (otherEdges.AnyInBox(around)) {
            near.push_back(hole);
            continue;
        }
        const lPOINT first = hole->PointOf(0);
        if (other.ContainsPoint(first.x, first.y)) {
            filled = true;
        } else {
            kept.push_back(hole);
        }
    }
    // A few holes kept out do not pay for the copies; a filled hole always
    // does, since the engine then has no edge of it to classify.
    if (!filled && static_cast<std::int32_t>(kept.size()) < kFewestHolesSetAside) {
        return nullptr;
    }
    auto aside = std::make_unique<HOLES_SET_ASIDE>();
    auto rest = std::make_unique<lPOLYGROUP>(outline);
    rest->tag = operand.group->tag;
    for (auto it = near.rbegin(); it != near.rend(); ++it) {
        rest->AddHole(new lPOLY(**it));
    }
    aside->rest.Reset(rest.release());
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        auto* copy = new lPOLY(**it);
        copy->next = aside->kept.release();
        aside->kept.reset(copy);
    }
    aside->filled = filled;
    return aside;
}

void AddKeptHoles(lPOLYGROUP& united, HOLES_SET_ASIDE* aside) {
    if (aside == nullptr) {
        return;
    }
    while (aside->kept != nullptr) {
        lPOLY* hole = aside->kept.release();
        aside->kept.reset(std::exchange(hole->next, nullptr));
        hole->SetOrientation(1);
        united.AddHole(hole);
    }
}

// The kept holes of both put back on the built union: its outline's edge
// tree, made from the same words, stays; only the hole tree is made anew.
void AddKeptHolesToBuilt(GROUP_EDGE_TREES& united, HOLES_SET_ASIDE* ofA, HOLES_SET_ASIDE* ofB) {
    united.holes.reset();
    AddKeptHoles(*united.group, ofA);
    AddKeptHoles(*united.group, ofB);
    united.BuildHoleTree();
}

// The union when one operand's reduced copy holds the other's: that copy,
// its filled holes gone, with the kept holes of both put back.
std::unique_ptr<GROUP_EDGE_TREES> HolderWithKeptHoles(HOLES_SET_ASIDE& holder,
                                                      HOLES_SET_ASIDE* other, std::int32_t tagOfA) {
    auto united = std::make_unique<GROUP_EDGE_TREES>();
    united->Swap(holder.rest);
    united->group->tag = kNoGroupTag;
    TakeUnionTag(*united->group, tagOfA);
    AddKeptHolesToBuilt(*united, &holder, other);
    return united;
}

} // namespace

UNION_RESULT UniteApartFromUntouchedHoles(GROUP_EDGE_TREES& a, GROUP_EDGE_TREES& b) {
    a.Ensure(1);
    b.Ensure(1);
    if (a.group == nullptr || b.group == nullptr) {
        return BooleanUnionGroups(a, b);
    }
    const std::unique_ptr<HOLES_SET_ASIDE> ofA = SetAsideUntouchedHoles(a, b);
    const std::unique_ptr<HOLES_SET_ASIDE> ofB = SetAsideUntouchedHoles(b, a);
    if (!ofA && !ofB) {
        return BooleanUnionGroups(a, b);
    }
    UNION_RESULT united;
    try {
        united = BooleanUnionGroups(ofA ? ofA->rest : a, ofB ? ofB->rest : b);
    } catch (const POLYGON_ENGINE_ERROR&) {
        // The reduced copies meet in ways the operands may not.
        return BooleanUnionGroups(a, b);
    }
    const std::int32_t tagOfA = a.group->tag;
    switch (united.kind) {
    case UNION_KIND::NoMerge:
        // Touching outlines take each other's touching points: on the
        // operands themselves, not on the copies.
        return BooleanUnionGroups(a, b);
    case UNION_KIND::OperandA:
        if (!ofA || !ofA->filled) {
            return united;
        }
        return UNION_RESULT{UNION_KIND::NewGroup, HolderWithKeptHoles(*ofA, ofB.get(), tagOfA)};
    case UNION_KIND::OperandB:
        if (!ofB || !ofB->filled) {
            return united;
        }
        return UNION_RESULT{UNION_KIND::NewGroup, HolderWithKeptHoles(*ofB, ofA.get(), tagOfA)};
    case UNION_KIND::NewGroup:
        AddKeptHolesToBuilt(*united.group, ofA.get(), ofB.get());
        return united;
    }
    return united;
}

} // namespace kv
