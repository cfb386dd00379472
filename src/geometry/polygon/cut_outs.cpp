#include "geometry/polygon/cut_outs.hpp"

#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/polygon/engine_error.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "geometry/polygon/poly_boolean.hpp"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Progress shows the number of cutters left at every 32nd.
constexpr std::int32_t kCuttersPerProgressStep = 32;

// The state of one CutPolygonsFromSet.
struct CUT_CONTEXT {
    GRP_QT& set;
    // Cutters that become holes, in the order they were set aside.
    std::vector<GroupListPtr> holes;
    // The pieces of the cutter in hand, kept out of the tree until its walk
    // is over so that the walk never meets them.
    GroupListPtr pieces;
};

enum class CUTTER_FATE { Drop, Hole, Boolean };

// Whether a hole's first vertex lies inside the cutter's outline.
struct CONTANINS_A_HOLE {
    const pkPOLY_PG& cutter;
    lRECT box;

    bool operator()(const BBNODE<pkPOLY_PG>& hole) const {
        const lPOINT p = hole.item.poly->PointOf(0);
        return cutter.tree.ContainsPoint(p.x, p.y);
    }
};

bool AnyHoleMatches(QT1P_NODE<pkPOLY_PG>* node, CONTANINS_A_HOLE& routine) {
    return VisitItemsInBox(node, routine.box, routine);
}

// The stored group lies inside the cutter or their boundaries meet.
bool CutterMeetsEntry(GRP_QT_ENTRY& probe, GRP_QT_ENTRY& entry) {
    if (entry.Group() == nullptr) {
        return false;
    }
    if (entry.box.IsInside(probe.box)) {
        const lPOINT p = entry.Group()->polys->PointOf(0);
        if (probe.trees.ContainsPoint(p.x, p.y)) {
            return true;
        }
    }
    entry.trees.Ensure(1);
    return entry.trees.IsBuilt() && GroupsEdgesMeet(&probe.trees, &entry.trees);
}

// A cutter without holes that meets no stored group and lies inside one
// without covering any of its holes becomes a hole of it; one inside no group
// is dropped; everything else needs the Boolean difference.
CUTTER_FATE FateOfCutter(GRP_QT& set, GRP_QT_ENTRY& probe) {
    if (probe.Group()->polys->next != nullptr) {
        return CUTTER_FATE::Boolean;
    }
    const auto meets = [&probe](GRP_QT_ENTRY& entry) { return CutterMeetsEntry(probe, entry); };
    if (FindInGroupTree(set.Root(), meets, &probe.box) != nullptr) {
        return CUTTER_FATE::Boolean;
    }
    const lPOINT p = probe.Group()->polys->PointOf(0);
    GRP_QT_ENTRY* around = FindGroupContainingPoint(set.Root(), p.x, p.y);
    if (around == nullptr) {
        return CUTTER_FATE::Drop;
    }
    if (!around->trees.holes) {
        return CUTTER_FATE::Hole;
    }
    CONTANINS_A_HOLE routine{*probe.trees.outline, probe.box};
    return AnyHoleMatches(around->trees.holes->root.get(), routine) ? CUTTER_FATE::Boolean
                                                                    : CUTTER_FATE::Hole;
}

void MoveTrees(GROUP_EDGE_TREES& from, GROUP_EDGE_TREES& to) {
    to.group = std::exchange(from.group, nullptr);
    to.outline = std::move(from.outline);
    to.holes = std::move(from.holes);
}

void MovePiecesToList(SUBTRACT_STACK& stack, GroupListPtr& pieces) {
    for (auto& piece : stack) {
        piece->Free();
        if (lPOLYGROUP* g = std::exchange(piece->group, nullptr)) {
            g->next = pieces.release();
            pieces.reset(g);
        }
    }
    stack.clear();
}

// The entry's group minus the cutter; true when the entry goes, its group
// freed and whatever is left of it on the pieces list.
bool SubtractCutterFromEntry(GRP_QT_ENTRY& entry, GROUP_EDGE_TREES& cutter, GroupListPtr& pieces) {
    entry.trees.Ensure(1);
    auto minuend = std::make_unique<GROUP_EDGE_TREES>();
    MoveTrees(entry.trees, *minuend);
    SUBTRACT_STACK stack;
    int status = 0;
    try {
        status = BooleanSubtractGroups(stack, minuend, cutter);
    } catch (...) {
        // The engine changes no operand before its result is complete.
        MoveTrees(*minuend, entry.trees);
        throw;
    }
    if (status == 1) {
        // Freed by the engine, or left to us when the two coincide.
        minuend.reset();
        return true;
    }
    MovePiecesToList(stack, pieces);
    if (status == 3) {
        minuend.reset();
        return true;
    }
    // Statuses 0 and 2: the entry keeps its group (cut in place for 2) with
    // trees that match it.
    MoveTrees(*minuend, entry.trees);
    if (entry.Group() != nullptr && entry.Group()->polys != nullptr) {
        entry.box = entry.Group()->polys->box;
    }
    return false;
}

// The pieces join the tree; those that cannot (no memory) go on the set's
// list, where FlattenTree finds them.
void InsertPieces(CUT_CONTEXT& cut) {
    try {
        cut.set.MoveListIntoTree(LENT_HEAD(cut.pieces), 0);
    } catch (...) {
        cut.set.AddGroupList(cut.pieces.release());
        throw;
    }
}

// The Boolean difference with every entry whose box meets the cutter's. When
// that of a later entry throws, the earlier pieces are kept, so no area is lost.
void SubtractCutterFromTree(CUT_CONTEXT& cut, GRP_QT_ENTRY& probe) {
    try {
        RemoveTreeEntriesIf(
            cut.set.Root(),
            [&](GRP_QT_ENTRY& entry) {
                return SubtractCutterFromEntry(entry, probe.trees, cut.pieces);
            },
            &probe.box);
    } catch (...) {
        cut.set.AddGroupList(cut.pieces.release());
        throw;
    }
    InsertPieces(cut);
}

void CutOneCutter(CUT_CONTEXT& cut, GroupListPtr cutter) {
    // Puts the probe word back when the probe goes.
    const CURRENT_GRP_QT_SCOPE current(&cut.set);
    GRP_QT_ENTRY probe(cutter.get(), 0);
    SetCurrentProbe(&probe);
    switch (FateOfCutter(cut.set, probe)) {
    case CUTTER_FATE::Hole:
        cut.holes.push_back(std::move(cutter));
        break;
    case CUTTER_FATE::Boolean:
        SubtractCutterFromTree(cut, probe);
        break;
    case CUTTER_FATE::Drop:
        break;
    }
}

// Every group that receives holes has its trees rebuilt once. A hole whose
// group a later cutter cut away makes the whole batch fail before anything
// is attached.
void AttachSetAsideHoles(CUT_CONTEXT& cut) {
    if (cut.holes.empty() || cut.set.IsTreeEmpty()) {
        return;
    }
    std::vector<GRP_QT_ENTRY*> targets;
    targets.reserve(cut.holes.size());
    for (const GroupListPtr& hole : cut.holes) {
        const lPOINT p = hole->polys->PointOf(0);
        GRP_QT_ENTRY* around = FindGroupContainingPoint(cut.set.Root(), p.x, p.y);
        if (around == nullptr) {
            ThrowEngineError("cut-out lies in no polygon; cutters must be united first");
        }
        targets.push_back(around);
    }
    std::vector<GRP_QT_ENTRY*> changed(targets);
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        targets[i]->Group()->AddHole(std::exchange(cut.holes[i]->polys, nullptr));
    }
    // Freed first: should a rebuild fail, the rest are built when next needed.
    for (GRP_QT_ENTRY* entry : changed) {
        entry->trees.Free();
    }
    for (GRP_QT_ENTRY* entry : changed) {
        entry->trees.Build();
    }
}

// Nothing of the copy of `from` is left once the united cutters are cut out.
bool CutLeavesNothing(const lPOLYGROUP* from, const lPOLYGROUP* cutters) {
    GRP_QT set(from);
    set.UnionAll();
    GroupListPtr united = CopyPolyGroupList(cutters);
    UnionPolygonList(united, true);
    CutPolygonsFromSet(set, united);
    return set.IsEmpty();
}

} // namespace

void CutPolygonsFromSet(GRP_QT& set, GroupListPtr& cutters) {
    std::int32_t n = CountPolyGroups(cutters.get());
    if (n == 0) {
        return;
    }
    SetCurrentGrpQt(&set);
    // A list beside the tree (an index over it, or groups added since) joins
    // the tree, so that no group is cut while the list still links it.
    if (set.Root() != nullptr && set.Groups() != nullptr) {
        set.FlattenTree();
    }
    set.BuildTree();
    CUT_CONTEXT cut{set, {}, {}};
    while (cutters) {
        GroupListPtr cutter(cutters.release());
        cutters.reset(std::exchange(cutter->next, nullptr));
        if (n % kCuttersPerProgressStep == 0) {
            ShowProgressCount(n);
        }
        --n;
        if (set.IsTreeEmpty()) {
            cutters.reset();
            break;
        }
        // Building the probe of a degenerate cutter would free it.
        if (!lPOLYGROUP::IsDegenerate(cutter.get())) {
            CutOneCutter(cut, std::move(cutter));
        }
    }
    AttachSetAsideHoles(cut);
    if (set.IsTreeEmpty()) {
        set.FlattenTree();
    }
}

void SubtractPolygonList(GroupListPtr& list, const lPOLYGROUP* cutters) {
    const OperationScope scope(nullptr, 1);
    GRP_QT set(static_cast<const lPOLYGROUP*>(list.get()));
    GroupListPtr copies = CopyPolyGroupList(cutters);
    CutPolygonsFromSet(set, copies);
    set.FlattenTree();
    list.reset(set.ReleaseGroups());
}

void SubtractFromPolygon(lPOLYGROUP& group, const lPOLYGROUP* cutters) {
    const OperationScope scope(nullptr, 1);
    GroupListPtr copy(new lPOLYGROUP(group));
    GRP_QT set(copy.release(), true);
    GroupListPtr copies = CopyPolyGroupList(cutters);
    CutPolygonsFromSet(set, copies);
    set.FlattenTree();
    GroupListPtr rest(set.ReleaseGroups());
    if (rest && rest->next != nullptr) {
        ThrowError("Polygon is being cut");
    }
    const PolyChainPtr old(
        std::exchange(group.polys, rest ? std::exchange(rest->polys, nullptr) : nullptr));
}

void SubtractUnitedLists(GroupListPtr& list, GroupListPtr& cutters, bool alreadyUnited) {
    if (IsPolyGroupListEmpty(cutters.get())) {
        return;
    }
    const OperationScope scope(nullptr, 1);
    GRP_QT cutterSet(cutters.release(), true);
    GRP_QT set(list.release(), true);
    try {
        if (!alreadyUnited) {
            set.UnionAll();
            cutterSet.UnionAll();
        }
        GroupListPtr united(cutterSet.ReleaseGroups());
        CutPolygonsFromSet(set, united);
    } catch (...) {
        set.FlattenTree();
        list.reset(set.ReleaseGroups());
        throw;
    }
    set.FlattenTree();
    list.reset(set.ReleaseGroups());
}

bool PolygonListsCoverSameArea(const lPOLYGROUP* a, const lPOLYGROUP* b) {
    if (PolyGroupListBBox(a) != PolyGroupListBBox(b)) {
        return false;
    }
    const CURRENT_GRP_QT_SCOPE current(CurrentGrpQt());
    return CutLeavesNothing(a, b) && CutLeavesNothing(b, a);
}

} // namespace kv
