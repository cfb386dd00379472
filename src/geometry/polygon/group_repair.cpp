#include "geometry/polygon/group_repair.hpp"

#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/edge_chaining.hpp"
#include "geometry/polygon/edge_cleanup.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/grouping.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/overlapping_edges.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/polygon/repeated_vertices.hpp"
#include "geometry/polygon/self_overlap_repair.hpp"
#include "geometry/polygon/sliver_tests.hpp"
#include "geometry/primitives/range_checks.hpp"
#include "geometry/records/poly_lists.hpp"

#include <unordered_set>
#include <utility>

namespace kv {

namespace {

// Edges shorter than this are folded into their neighbours by the clean-ups;
// the value the Boolean engine's own repairs use.
constexpr std::uint32_t kRepairCleanTolerance = 10;
// Outline clean-up mode of the finished groups: edges at a vertex the
// boundary passes twice stay, so the grouping still sees the contact.
constexpr std::uint32_t kFinishedCleanMode = 1;
// Options and mode of the normalisation of each split piece: repeated passes,
// spikes and near-collinear vertices removed.
constexpr std::uint32_t kPieceNormalizeOptions = 4;
constexpr std::uint32_t kPieceNormalizeMode = 3;

void PushPolygonGroup(GroupListPtr& list, const lPOLY& poly) {
    LinkChainInFront(list, GroupListPtr(new lPOLYGROUP(poly)));
}

void PushPolygonGroups(GroupListPtr& list, const POLY_LIST& polys) {
    for (const lPOLY& poly : polys) {
        PushPolygonGroup(list, poly);
    }
}

// Repair by edge sense, each piece then split where it touches itself.
GroupListPtr PiecesByEdgeSense(const lPOLY& outline, std::int32_t distance) {
    POLY_LIST pieces;
    RepairPolygonOp3(outline, pieces);
    if (pieces.empty()) {
        pieces.push_back(outline);
    }
    GroupListPtr out;
    for (const lPOLY& piece : pieces) {
        const POLY_LIST split = SplitAtSelfContacts(piece, distance);
        if (split.empty()) {
            PushPolygonGroup(out, piece);
        } else {
            PushPolygonGroups(out, split);
        }
    }
    return out;
}

// The pieces of a split, retraced without the stretches of boundary that
// two of them share; as they are when they share none.
POLY_LIST WithoutSharedEdges(POLY_LIST pieces) {
    lPOLY_EDGE_LIST edges;
    for (const lPOLY& piece : pieces) {
        lPOLY_EDGE_LIST own;
        MakeEdgeList(own, piece, false);
        for (const lPOLY_EDGE_NODE* node = own.first; node != nullptr; node = node->next) {
            edges.AddEdge(node->edge);
        }
    }
    if (!SplitOverlappingEdges(edges)) {
        return pieces;
    }
    CListE<lPOLY_EDGE> loose;
    for (const lPOLY_EDGE_NODE* node = edges.first; node != nullptr; node = node->next) {
        loose.AddTail(node->edge);
    }
    POLY_LIST chained;
    ChainEdgesToPolygons(chained, loose, 0, true, false);
    return chained;
}

// Each piece normalised; one that still crosses itself repaired by winding
// count where that gives anything.
GroupListPtr RepairPiecesByWinding(POLY_LIST& pieces) {
    GroupListPtr out;
    for (lPOLY& piece : pieces) {
        piece.Normalize(kPieceNormalizeOptions, kPieceNormalizeMode);
        if (lPOLY::IsDegenerate(&piece)) {
            continue;
        }
        if (PolySelfIntersects(piece, 0)) {
            POLY_LIST repaired;
            RepairPolygonOp2(piece, repaired);
            if (!repaired.empty()) {
                PushPolygonGroups(out, repaired);
                continue;
            }
        }
        PushPolygonGroup(out, piece);
    }
    return out;
}

// The group's holes united and cut out of its outline.
GroupListPtr CutOwnHoles(GroupListPtr group) {
    GroupListPtr holes;
    while (group->polys->next != nullptr) {
        std::unique_ptr<lPOLY> hole(group->PopHole());
        LinkChainInFront(holes, GroupListPtr(NewPolyGroup(hole.get())));
        hole.release();
    }
    UnionPolygonList(holes, true);
    GRP_QT set(std::uint32_t{0}, true);
    set.AddGroup(group.release());
    set.UnionAll();
    CutPolygonsFromSet(set, holes);
    set.FlattenTree();
    return GroupListPtr(set.ReleaseGroups());
}

// Replaces the list by the repaired groups, sorted into outlines and holes.
void FinishRepair(GroupListPtr& list, GroupListPtr repaired) {
    RemovePolyGroupsIf(repaired, IsUnusableGroup);
    CleanPolyGroupListEdges(repaired, kFinishedCleanMode, kRepairCleanTolerance);
    GroupPolygons(repaired, GROUPING_MODE::CoversMostOf, true);
    GroupListPtr out;
    while (GroupListPtr group = PopFrontGroup(repaired)) {
        if (group->polys->next == nullptr) {
            LinkChainInFront(out, std::move(group));
        } else {
            LinkChainInFront(out, CutOwnHoles(std::move(group)));
        }
    }
    RemoveDegenerateGroups(out);
    list = std::move(out);
}

// The outline cleaned and repaired by winding count as a whole; the list
// keeps the cleaned outline when that gives nothing.
void RepairWholeOutline(GroupListPtr& list) {
    lPOLY outline(*list->polys);
    CleanPolygonEdges(outline, 0, kRepairCleanTolerance);
    outline.RefitUnevenArcs();
    if (lPOLY::IsDegenerate(&outline)) {
        list.reset();
        return;
    }
    POLY_LIST repaired;
    RepairPolygonOp2(outline, repaired);
    if (repaired.empty()) {
        *list->polys = std::move(outline);
        return;
    }
    GroupListPtr groups;
    PushPolygonGroups(groups, repaired);
    FinishRepair(list, std::move(groups));
}

} // namespace

GroupListPtr RepairSelfIntersectingGroup(const lPOLYGROUP& group, bool repair,
                                         std::int32_t distance) {
    if (group.polys == nullptr) {
        return nullptr;
    }
    const OperationScope scope(nullptr, 1);
    GroupListPtr outlines(new lPOLYGROUP(*group.polys));
    RepairPolyGroup(outlines, repair, distance);
    if (outlines == nullptr) {
        return nullptr;
    }
    GRP_QT set(outlines.get());
    set.UnionAll();
    if (group.polys->next != nullptr) {
        GroupListPtr holes;
        for (const lPOLY* hole = group.polys->next; hole != nullptr; hole = hole->next) {
            GroupListPtr repaired(new lPOLYGROUP(*hole));
            RepairPolyGroup(repaired, repair, distance);
            LinkChainInFront(holes, std::move(repaired));
        }
        UnionPolygonList(holes, true);
        CutPolygonsFromSet(set, holes);
    }
    set.FlattenTree();
    return GroupListPtr(set.ReleaseGroups());
}

void RepairPolyGroup(GroupListPtr& list, bool repair, std::int32_t distance) {
    if (list == nullptr || list->polys == nullptr) {
        return;
    }
    const lPOLY& outline = *list->polys;
    if (repair) {
        FinishRepair(list, PiecesByEdgeSense(outline, distance));
        return;
    }
    POLY_LIST split = SplitAtSelfContacts(outline, distance);
    if (split.empty()) {
        RepairWholeOutline(list);
        return;
    }
    POLY_LIST pieces = WithoutSharedEdges(std::move(split));
    if (pieces.empty()) {
        RepairWholeOutline(list);
        return;
    }
    FinishRepair(list, RepairPiecesByWinding(pieces));
}

bool IsUnusableGroup(const lPOLYGROUP* group) {
    const lPOLY* outline = group != nullptr ? group->polys : nullptr;
    return outline == nullptr || !IsValidRect(outline->box) || IsFlatTwoVertexPolygon(*outline);
}

void RemoveDuplicateHoles(lPOLYGROUP& group, std::int32_t tolerance) {
    if (group.polys == nullptr || group.polys->next == nullptr ||
        group.polys->next->next == nullptr) {
        return;
    }
    std::unordered_set<const lPOLY*> duplicates;
    {
        lRECT box = kEmptyRect;
        const std::int32_t n = PolyChainBBoxAndCount(group.polys, box);
        // Holes seen so far, each with its edge tree; the records only
        // borrow the group's holes.
        PKPOLY_QT seen;
        seen.Reset(box, n);
        for (lPOLY* hole = group.polys->next; hole != nullptr; hole = hole->next) {
            if (lPOLY::IsDegenerate(hole)) {
                duplicates.insert(hole);
                continue;
            }
            pkPOLY_PG probe(hole);
            if (FindCoincidingEntry(seen, probe, static_cast<std::uint32_t>(tolerance)) !=
                nullptr) {
                duplicates.insert(hole);
                continue;
            }
            seen.InsertBoxed(std::move(probe), hole->box);
        }
    }
    group.RemoveHolesIf([&duplicates](const lPOLY* hole) { return duplicates.contains(hole); });
}

} // namespace kv
