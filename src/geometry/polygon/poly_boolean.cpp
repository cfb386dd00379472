#include "geometry/polygon/poly_boolean.hpp"

#include "geometry/polygon/boolean_engine.hpp"
#include "geometry/polygon/edge_tolerance.hpp"
#include "geometry/polygon/engine_context.hpp"
#include "geometry/polygon/engine_error.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/point_insertion.hpp"
#include "geometry/polygon/result_assembly.hpp"
#include "geometry/search/point_location.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kv {

namespace {

constexpr std::uint32_t kCoincideTolerance = 3;
// How far, in units, the boundary of a union may stray from its operands'.
constexpr double kUnionAreaReach = 1.0;
// Unions of operands at most this many units across have their area checked;
// larger ones never showed the fault and would pay a pass over both.
constexpr std::int64_t kCheckedUnionExtent = 1000;
constexpr std::int32_t kLowTagBits = 63;

std::uint32_t MarkBit(const GROUP_EDGE_TREES& a, const GROUP_EDGE_TREES& b) {
    std::uint32_t bits = 0;
    for (const GROUP_EDGE_TREES* g : {&a, &b}) {
        if (g->group != nullptr && g->group->polys != nullptr) {
            bits |= g->group->polys->flags;
        }
    }
    return bits & PF_MARK;
}

bool Coincide(GROUP_EDGE_TREES& a, GROUP_EDGE_TREES& b) {
    lPOINT out{};
    return PolyGroupsCoincide(&a, kCoincideTolerance, &b, out);
}

// Runs the engine; false when the boundaries do not meet.
bool RunEngine(POLY_BOOLEAN& engine) {
    const bool crossed = FindCrossings(engine.tables, *engine.operand[0], *engine.operand[1]);
    engine.exactCrossings = AllCrossingsExact(engine.tables);
    BuildRuns(engine);
    ClassifyRuns(engine);
    TraceResultContours(engine);
    return crossed;
}

// Takes the group from its owning handle once the wrapper exists, so that
// a failed allocation leaves it with its owner.
template <typename OWNER>
std::unique_ptr<GROUP_EDGE_TREES> TreesAround(OWNER& group, int flag) {
    auto trees = std::make_unique<GROUP_EDGE_TREES>();
    trees->group = group.release();
    trees->Ensure(flag);
    return trees;
}

// A copy of the operand with the touching points of its side as vertices.
std::unique_ptr<GROUP_EDGE_TREES> WithTouchPoints(const GROUP_EDGE_TREES& g,
                                                  const CROSSING_TABLE& table) {
    std::vector<lPOINT> points;
    for (const CROSSING_REC& r : table) {
        if (r.first.poly == g.group->polys) {
            points.push_back(r.point);
        }
    }
    auto copy = std::make_unique<lPOLYGROUP>(*g.group);
    if (!InsertPointsOnEdges(*copy->polys, points)) {
        return nullptr;
    }
    copy->next = nullptr;
    return TreesAround(copy, 1);
}

void InsertTouchPoints(POLY_BOOLEAN& engine) {
    auto a = WithTouchPoints(*engine.operand[0], engine.tables.side[0]);
    auto b = WithTouchPoints(*engine.operand[1], engine.tables.side[1]);
    if (a) {
        engine.operand[0]->Swap(*a);
    }
    if (b) {
        engine.operand[1]->Swap(*b);
    }
}

bool HasGroup(const GROUP_EDGE_TREES& g) {
    return g.group != nullptr && !lPOLY::IsDegenerate(g.group->polys);
}

bool IsSmallOperand(const GROUP_EDGE_TREES& g) {
    const lRECT& box = g.group->polys->box;
    return std::int64_t{box.maxx} - box.minx <= kCheckedUnionExtent &&
           std::int64_t{box.maxy} - box.miny <= kCheckedUnionExtent;
}

// A union's outline holds both operands' outlines, so its box holds theirs
// up to its crossings rounded and slivers cleaned away.
constexpr std::int32_t kUnionBoxReach = 2;

bool HoldsOperandBoxes(const lPOLYGROUP& united, const GROUP_EDGE_TREES& a,
                       const GROUP_EDGE_TREES& b) {
    lRECT reach = united.polys->box;
    reach.Inflate(kUnionBoxReach);
    return a.group->polys->box.IsInside(reach) && b.group->polys->box.IsInside(reach);
}

// On operands a few units across the tolerant crossings may trace a wrong
// outline without any other sign; on larger ones, edges that run together
// at a hair's angle may trace one operand's outline alone, which the boxes
// show. A union covers each operand and is covered by both, up to its
// crossings rounded and near-coincident edges merged: a unit along the
// boundary at most.
bool CoversOperandsArea(const lPOLYGROUP& united, const GROUP_EDGE_TREES& a,
                        const GROUP_EDGE_TREES& b) {
    if ((!IsSmallOperand(a) || !IsSmallOperand(b)) && HoldsOperandBoxes(united, a, b)) {
        return true;
    }
    const double area = PolyGroupArea(&united);
    double most = 0.0;
    double least = 0.0;
    for (const GROUP_EDGE_TREES* g : {&a, &b}) {
        const double operand = PolyGroupArea(g->group);
        const double reach = kUnionAreaReach * PolyGroupPerimeter(g->group);
        most += operand + reach;
        least = std::max(least, operand - reach);
    }
    return area >= least && area <= most;
}

// The union; a new group gets its trees only when the caller will search it.
UNION_RESULT UnionOf(GROUP_EDGE_TREES& a, GROUP_EDGE_TREES& b, bool withTrees) {
    UNION_RESULT result;
    if (!HasGroup(a) || !HasGroup(b)) {
        result.kind = HasGroup(a) ? UNION_KIND::OperandA : UNION_KIND::NoMerge;
        return result;
    }
    const ENGINE_CONTEXT_SCOPE context;
    if (Coincide(a, b)) {
        result.kind = UNION_KIND::OperandA;
        return result;
    }
    POLY_BOOLEAN engine(&a, &b, BOOLEAN_OP::Union);
    const bool crossed = RunEngine(engine);
    const bool keptA = AllRunsKept(engine, 0);
    const bool keptB = AllRunsKept(engine, 1);
    // Every run of both kept as it stands: the outlines are apart or touch
    // at points only, and each keeps its own.
    if (keptA && keptB) {
        if (crossed) {
            InsertTouchPoints(engine);
        }
        return result;
    }
    if (keptA && NoRunKept(engine, 1)) {
        result.kind = UNION_KIND::OperandA;
        return result;
    }
    if (keptB && NoRunKept(engine, 0)) {
        result.kind = UNION_KIND::OperandB;
        return result;
    }
    GroupListPtr groups = AssembleResultGroups(engine, EmitTracedContours(engine), MarkBit(a, b));
    const std::size_t outlines = AssembleUnionResult(groups);
    if (outlines > 1) {
        ThrowEngineError("more than one outline left in a union");
    }
    // Two operands holding area cannot unite to nothing.
    if (outlines == 0) {
        ThrowEngineError("no outline left in a union");
    }
    if (!CoversOperandsArea(*groups, a, b)) {
        ThrowEngineError("union does not cover its operands");
    }
    TakeUnionTag(*groups, a.group->tag);
    if (withTrees) {
        result.group = TreesAround(groups, 1);
    } else {
        result.group = std::make_unique<GROUP_EDGE_TREES>();
        result.group->group = groups.release();
    }
    result.kind = UNION_KIND::NewGroup;
    return result;
}

} // namespace

void TakeUnionTag(lPOLYGROUP& united, std::int32_t tagOfA) {
    united.tag = (united.tag & kLowTagBits) | (tagOfA & ~kLowTagBits);
}

UNION_RESULT BooleanUnionGroups(GROUP_EDGE_TREES& a, GROUP_EDGE_TREES& b) {
    return UnionOf(a, b, true);
}

UNION_KIND UnionTwoGroups(lPOLYGROUP& a, const lPOLYGROUP& b) {
    GROUP_EDGE_TREES ta(a);
    GROUP_EDGE_TREES tb(b);
    UNION_RESULT r = UnionOf(ta, tb, false);
    if (r.kind == UNION_KIND::NoMerge || r.kind == UNION_KIND::OperandA) {
        return r.kind;
    }
    GROUP_EDGE_TREES& from = r.kind == UNION_KIND::OperandB ? tb : *r.group;
    from.Free();
    lPOLYGROUP& source = *from.group;
    const std::int32_t tag = (a.tag & ~kLowTagBits) | (source.tag & kLowTagBits);
    std::swap(a.polys, source.polys);
    a.tag = tag;
    return r.kind;
}

int BooleanSubtractGroups(SUBTRACT_STACK& stack, std::unique_ptr<GROUP_EDGE_TREES>& a,
                          GROUP_EDGE_TREES& b) {
    if (!a || !HasGroup(*a)) {
        return 0;
    }
    if (!HasGroup(b)) {
        return 0;
    }
    const ENGINE_CONTEXT_SCOPE context;
    if (Coincide(*a, b)) {
        return 1;
    }
    POLY_BOOLEAN engine(a.get(), &b, BOOLEAN_OP::Difference);
    const bool crossed = RunEngine(engine);
    if (AllRunsKept(engine, 0) && NoRunKept(engine, 1)) {
        return 0;
    }
    GroupListPtr groups = AssembleResultGroups(engine, EmitTracedContours(engine), MarkBit(*a, b));
    if (!groups) {
        a.reset();
        return 1;
    }
    const std::int32_t tag = a->group->tag;
    for (lPOLYGROUP* g = groups.get(); g != nullptr; g = g->next) {
        TakeUnionTag(*g, tag);
    }
    if (!crossed && groups->next == nullptr) {
        auto replacement = TreesAround(groups, 1);
        a->Swap(*replacement);
        return 2;
    }
    // The group holding A's outline goes on top.
    std::vector<lPOLYGROUP*> order;
    for (lPOLYGROUP* g = groups.get(); g != nullptr; g = g->next) {
        order.push_back(g);
    }
    std::stable_sort(order.begin(), order.end(), [](const lPOLYGROUP* x, const lPOLYGROUP* y) {
        return PolyGroupArea(x) < PolyGroupArea(y);
    });
    std::vector<std::unique_ptr<GROUP_EDGE_TREES>> pieces;
    pieces.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        pieces.push_back(std::make_unique<GROUP_EDGE_TREES>());
    }
    stack.reserve(stack.size() + order.size());
    lPOLYGROUP* head = groups.release();
    for (std::size_t i = 0; i < order.size(); ++i) {
        pieces[i]->group = order[i];
    }
    for (lPOLYGROUP* g = head; g != nullptr;) {
        lPOLYGROUP* next = g->next;
        g->next = nullptr;
        g = next;
    }
    for (auto& piece : pieces) {
        stack.push_back(std::move(piece));
    }
    return 3;
}

GroupListPtr BooleanIntersectGroups(GROUP_EDGE_TREES& a, GROUP_EDGE_TREES& b) {
    if (!HasGroup(a) || !HasGroup(b)) {
        return nullptr;
    }
    const ENGINE_CONTEXT_SCOPE context;
    if (Coincide(a, b)) {
        return GroupListPtr(new lPOLYGROUP(*a.group));
    }
    POLY_BOOLEAN engine(&a, &b, BOOLEAN_OP::Intersection);
    RunEngine(engine);
    return AssembleResultGroups(engine, EmitTracedContours(engine), MarkBit(a, b));
}

void BooleanIntersectGroups(GROUP_EDGE_TREES& a, lPOLYGROUP*& out, GROUP_EDGE_TREES& b) {
    // Empty, not stale, when the engine throws.
    out = nullptr;
    out = BooleanIntersectGroups(a, b).release();
}

GroupListPtr IntersectGroups(const lPOLYGROUP& a, const lPOLYGROUP& b) {
    GROUP_EDGE_TREES ta(a);
    GROUP_EDGE_TREES tb(b);
    return BooleanIntersectGroups(ta, tb);
}

void IntersectGroups(lPOLYGROUP*& out, const lPOLYGROUP& a, const lPOLYGROUP& b) {
    GroupListPtr result = IntersectGroups(a, b);
    FreePolyGroupList(out);
    out = result.release();
}

} // namespace kv
