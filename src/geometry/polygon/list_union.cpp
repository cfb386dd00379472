#include "geometry/polygon/list_union.hpp"

#include "foundation/reporting/progress.hpp"
#include "geometry/polygon/edge_cleanup.hpp"
#include "geometry/polygon/engine_error.hpp"
#include "geometry/polygon/group_repair.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/polygon/self_crossings.hpp"
#include "geometry/polygon/strip_partition.hpp"
#include "geometry/polygon/untouched_holes.hpp"
#include "geometry/polygon/winding_union.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_lists.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

namespace kv {

namespace {

constexpr std::int32_t kGroupsForPartition = 6;

enum class SWEEP_AXIS { X, Y };

const lRECT& OutlineBox(const GROUP_EDGE_TREES& record) {
    return record.group->polys->box;
}

std::int32_t SweepStart(const GROUP_EDGE_TREES& record, SWEEP_AXIS axis) {
    return axis == SWEEP_AXIS::X ? OutlineBox(record).minx : OutlineBox(record).miny;
}

std::int32_t SweepEnd(const GROUP_EDGE_TREES& record, SWEEP_AXIS axis) {
    return axis == SWEEP_AXIS::X ? OutlineBox(record).maxx : OutlineBox(record).maxy;
}

bool IsRecordDegenerate(const GROUP_EDGE_TREES& record) {
    return record.group == nullptr || IsPolyGroupDegenerate(record.group);
}

// Ties sweep along y.
SWEEP_AXIS ChooseSweepAxis(const GROUP_RECORD_LIST& records) {
    std::size_t tall = 0;
    for (const auto& record : records) {
        const lRECT& box = OutlineBox(*record);
        if (static_cast<std::int64_t>(box.maxy) - box.miny >
            static_cast<std::int64_t>(box.maxx) - box.minx) {
            ++tall;
        }
    }
    return tall > records.size() - tall ? SWEEP_AXIS::X : SWEEP_AXIS::Y;
}

// Start ascending, then the other start ascending, then the ends descending,
// so that a record comes before those it spans.
void SortForSweep(GROUP_RECORD_LIST& records, SWEEP_AXIS axis) {
    const auto key = [axis](const GROUP_EDGE_TREES& record) {
        const lRECT& b = OutlineBox(record);
        const std::int64_t minx = b.minx, miny = b.miny, maxx = b.maxx, maxy = b.maxy;
        return axis == SWEEP_AXIS::X ? std::make_tuple(minx, miny, -maxx, -maxy)
                                     : std::make_tuple(miny, minx, -maxy, -maxx);
    };
    records.sort([&key](const auto& a, const auto& b) { return key(*a) < key(*b); });
}

// Unites `g` with every record it meets, until a pass over the records within
// its reach merges nothing; leaves `g` null when the union degenerates.
void AbsorbWithinReach(std::unique_ptr<GROUP_EDGE_TREES>& g, GROUP_RECORD_LIST& records,
                       SWEEP_AXIS axis) {
    bool merged = true;
    while (merged) {
        merged = false;
        std::int32_t limit = SweepEnd(*g, axis);
        for (auto it = records.begin(); it != records.end();) {
            CheckProgressAbort();
            if (SweepStart(**it, axis) > limit) {
                break;
            }
            // Boxes apart across the sweep cannot merge; the union would
            // find that only after building its crossing tables.
            if (OutlineBox(*g).IsDisjoint(OutlineBox(**it))) {
                ++it;
                continue;
            }
            (*it)->Ensure(1);
            if (IsRecordDegenerate(**it)) {
                it = records.erase(it);
                continue;
            }
            UNION_RESULT result = UniteOrContain(*g, **it);
            switch (result.kind) {
            case UNION_KIND::NoMerge:
                ++it;
                continue;
            case UNION_KIND::OperandA:
                break;
            case UNION_KIND::OperandB:
                g = std::move(*it);
                break;
            case UNION_KIND::NewGroup:
                g = std::move(result.group);
                break;
            }
            it = records.erase(it);
            merged = true;
            if (IsRecordDegenerate(*g)) {
                g.reset();
                return;
            }
            limit = SweepEnd(*g, axis);
        }
    }
}

std::int32_t SweptUnion(GroupListPtr& list) {
    GROUP_RECORD_LIST records = MakeGroupRecordList(list.get());
    SweepUnion(records);
    const auto count = static_cast<std::int32_t>(records.size());
    list.reset();
    MoveRecordsToGroupList(records, list);
    return count;
}

std::int32_t CountUsableGroups(const lPOLYGROUP* head, std::int32_t atMost) {
    std::int32_t n = 0;
    for (const lPOLYGROUP* g = head; g != nullptr && n < atMost; g = g->next) {
        if (!IsPolyGroupDegenerate(g)) {
            ++n;
        }
    }
    return n;
}

// Groups only tens of units across are left to the pair union: its
// magnified retries unite what the engine's tolerances of a unit or two
// would take for slivers.
constexpr std::int64_t kTinyGroupSide = 64;

bool IsTinyGroup(const lPOLYGROUP& g) {
    return LargerBoxSide(g.polys->box) <= kTinyGroupSide;
}

// The outlines of draws and flashes are short and come as they were drawn;
// long boundaries come from regions, repaired as they are read, or from
// earlier unions, so they are not searched again.
constexpr std::int32_t kLongestCheckedBoundary = 64;

bool AnyPolygonTouchesItself(const lPOLYGROUP& g) {
    for (const lPOLY* p = g.polys; p != nullptr; p = p->next) {
        if (p->count <= kLongestCheckedBoundary && PolyTouchesItself(*p)) {
            return true;
        }
    }
    return false;
}

// The list united by the one pass over all edges; the list is replaced only
// when it succeeds. A group one of whose boundaries touches itself, such as
// an arc draw whose radius is half its width, may wind one lobe the wrong
// way: it enters as the pieces its repair makes.
std::int32_t UniteInOnePass(GroupListPtr& list) {
    std::vector<const lPOLYGROUP*> groups;
    GroupListPtr tiny;
    GroupListPtr repaired;
    for (const lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
        if (IsPolyGroupDegenerate(g)) {
            continue;
        }
        if (IsTinyGroup(*g)) {
            LinkChainInFront(tiny, GroupListPtr(new lPOLYGROUP(*g)));
        } else if (AnyPolygonTouchesItself(*g)) {
            GroupListPtr copy(new lPOLYGROUP(*g));
            GroupListPtr pieces = NormalizeGroup(*copy, NORMALIZE_OPTIONS{});
            LinkChainInFront(repaired, pieces != nullptr ? std::move(pieces) : std::move(copy));
        } else {
            groups.push_back(g);
        }
    }
    for (const lPOLYGROUP* g = repaired.get(); g != nullptr; g = g->next) {
        groups.push_back(g);
    }
    GroupListPtr united = UnionByWinding(std::move(groups));
    if (tiny != nullptr) {
        GroupListPtr near;
        TakeGroupsNear(united, tiny.get(), near);
        LinkChainInFront(near, std::move(tiny));
        SweptUnion(near);
        LinkChainInFront(united, std::move(near));
    }
    list = std::move(united);
    return CountPolyGroups(list.get());
}

// Edge clean-up of the groups kept or made by the normalisation.
constexpr std::uint32_t kCleanMode = 1;
constexpr std::uint32_t kCleanTolerance = 10;

// The clean-up moves no edge by more than its tolerance, and takes the
// engine past the coincident stretches of cut pieces that it trips on.
UNION_RESULT UniteCleanedCopies(const lPOLYGROUP& g, const lPOLYGROUP& h) {
    lPOLYGROUP a(g);
    lPOLYGROUP b(h);
    CleanPolyGroupEdges(a, kCleanMode, kCleanTolerance);
    CleanPolyGroupEdges(b, kCleanMode, kCleanTolerance);
    GROUP_EDGE_TREES ta(a);
    GROUP_EDGE_TREES tb(b);
    return BooleanUnionGroups(ta, tb);
}

// The engine's tolerances of a unit or two swallow the slivers of operands
// only tens of units across; magnified, the same shapes unite. The copies
// are moved to the origin first so that magnifying keeps them in range.
constexpr std::array<std::int32_t, 2> kMagnifications = {16, 4};
constexpr std::int64_t kMagnifiedExtentLimit = std::int64_t{1} << 28;

UNION_RESULT UniteMagnifiedCopies(const lPOLYGROUP& g, const lPOLYGROUP& h, std::int32_t factor) {
    lRECT box = g.polys->box;
    box.Include(h.polys->box);
    if (LargerBoxSide(box) * factor > kMagnifiedExtentLimit) {
        ThrowEngineError("operands too large to magnify");
    }
    const lPOINT origin{box.minx, box.miny};
    lPOLYGROUP a(g);
    lPOLYGROUP b(h);
    for (lPOLYGROUP* copy : {&a, &b}) {
        TranslatePolyChainBack(copy, origin);
        ScalePolyGroup(*copy, factor);
    }
    GROUP_EDGE_TREES ta(a);
    GROUP_EDGE_TREES tb(b);
    UNION_RESULT result = BooleanUnionGroups(ta, tb);
    if (result.kind == UNION_KIND::NewGroup) {
        result.group->Free();
        lPOLYGROUP& united = *result.group->group;
        ScalePolyGroup(united, 1.0 / factor);
        TranslatePolyChain(&united, origin);
        if (IsPolyGroupDegenerate(&united)) {
            ThrowEngineError("magnified union lost its outline");
        }
        result.group->Ensure(1);
    }
    return result;
}

// The answers of ClassifyPolyGroupPair the pair union acts on.
constexpr INTERACTION_RESULT kGroupsApart = 0;
constexpr INTERACTION_RESULT kBoundariesMeet = 3;

// OperandA when g holds h, OperandB when h holds g, else NoMerge.
UNION_KIND HolderOf(GROUP_EDGE_TREES& g, GROUP_EDGE_TREES& h) {
    if (ClassifyPolyGroupPairDetailed(&g, &h, 0) != 0) {
        return UNION_KIND::OperandA;
    }
    if (ClassifyPolyGroupPairDetailed(&h, &g, 0) != 0) {
        return UNION_KIND::OperandB;
    }
    return UNION_KIND::NoMerge;
}

UNION_RESULT UniteCopiesOrKeepBoth(const lPOLYGROUP& g, const lPOLYGROUP& h) {
    try {
        return UniteCleanedCopies(g, h);
    } catch (const POLYGON_ENGINE_ERROR&) {
    }
    for (const std::int32_t factor : kMagnifications) {
        try {
            return UniteMagnifiedCopies(g, h, factor);
        } catch (const POLYGON_ENGINE_ERROR&) {
        }
    }
    // Both kept as they are: the image stays whole, and one pair does not
    // cost the rest of the list its union.
    return UNION_RESULT{};
}

} // namespace

UNION_RESULT UniteOrContain(GROUP_EDGE_TREES& g, GROUP_EDGE_TREES& h) {
    // Groups apart, such as a pad in a pour's clearance, or one inside the
    // other with no boundaries meeting, are told from their trees near the
    // smaller one; the union would learn it only after a pass over both
    // boundaries.
    const INTERACTION_RESULT relation = ClassifyPolyGroupPair(&g, &h);
    if (relation == kGroupsApart) {
        return UNION_RESULT{};
    }
    if (relation != kBoundariesMeet) {
        const UNION_KIND holder = HolderOf(g, h);
        if (holder != UNION_KIND::NoMerge) {
            return UNION_RESULT{holder, nullptr};
        }
    }
    try {
        return UniteApartFromUntouchedHoles(g, h);
    } catch (const POLYGON_ENGINE_ERROR&) {
        const UNION_KIND holder = HolderOf(g, h);
        if (holder != UNION_KIND::NoMerge) {
            return UNION_RESULT{holder, nullptr};
        }
        return UniteCopiesOrKeepBoth(*g.group, *h.group);
    }
}

GROUP_RECORD_LIST MakeGroupRecordList(const lPOLYGROUP* head) {
    GROUP_RECORD_LIST records;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        if (IsPolyGroupDegenerate(g)) {
            continue;
        }
        auto record = std::make_unique<GROUP_EDGE_TREES>(*g);
        if (!IsRecordDegenerate(*record)) {
            records.push_back(std::move(record));
        }
    }
    return records;
}

void SweepUnion(GROUP_RECORD_LIST& records) {
    const SWEEP_AXIS axis = ChooseSweepAxis(records);
    SortForSweep(records, axis);
    GROUP_RECORD_LIST swept;
    while (!records.empty()) {
        // Moving the node, not the record, keeps this free of allocations.
        swept.splice(swept.end(), records, records.begin());
        swept.back()->Ensure(1);
        AbsorbWithinReach(swept.back(), records, axis);
        if (swept.back() == nullptr) {
            swept.pop_back();
        }
    }
    records = std::move(swept);
}

void MoveRecordsToGroupList(GROUP_RECORD_LIST& records, GroupListPtr& list) noexcept {
    for (auto& record : records) {
        lPOLYGROUP* group = record->group;
        record->Free();
        record->group = nullptr;
        group->next = list.release();
        list.reset(group);
    }
    records.clear();
}

std::int32_t UnionPolygonList(GroupListPtr& list, bool usePartition) {
    const std::int32_t n = CountUsableGroups(list.get(), kGroupsForPartition);
    if (n < 2) {
        RemoveDegenerateGroups(list);
        OrientPolyGroupList(list.get(), 1);
        return n;
    }
    if (usePartition && n >= kGroupsForPartition) {
        // Where the one pass fails, the strips' pair unions, then the sweep's
        // (which cuts nothing), take over.
        try {
            return UniteInOnePass(list);
        } catch (const POLYGON_ENGINE_ERROR&) {
        }
        try {
            list = PartitionedUnion(list.get());
            return CountPolyGroups(list.get());
        } catch (const POLYGON_ENGINE_ERROR&) {
        }
    }
    return SweptUnion(list);
}

void UnionPolygonListWithProgress(GroupListPtr& list) {
    OperationScope scope(nullptr, 1);
    UnionPolygonList(list, true);
}

GroupListPtr NormalizeGroup(lPOLYGROUP& group, const NORMALIZE_OPTIONS& options, bool* plain) {
    if (plain != nullptr) {
        *plain = false;
    }
    ReorientPolyGroup(group, 1);
    TidyPolyGroup(group);
    if (lPOLYGROUP::IsDegenerate(&group)) {
        return nullptr;
    }
    if (!GroupSelfIntersects(group, static_cast<std::uint8_t>(options.test))) {
        if (options.clean && CleanPolyGroupEdges(group, kCleanMode, kCleanTolerance)) {
            ReorientPolyGroup(group, 1);
        } else if (plain != nullptr) {
            *plain = true;
        }
        return nullptr;
    }
    GroupListPtr repaired = RepairSelfIntersectingGroup(group, options.repair, options.distance);
    if (repaired == nullptr) {
        return nullptr;
    }
    for (lPOLYGROUP* g = repaired.get(); g != nullptr; g = g->next) {
        if (options.clean) {
            CleanPolyGroupEdges(*g, kCleanMode, kCleanTolerance);
        }
        if (!lPOLYGROUP::IsDegenerate(g)) {
            ReorientPolyGroup(*g, 1);
        }
    }
    return repaired;
}

void NormalizePolyGroupList(GroupListPtr& list, const NORMALIZE_OPTIONS& options) {
    GroupListPtr done;
    // The group in hand stays first on `list`, so an exception leaves every
    // group on one of the two lists; they are joined again on the way out.
    try {
        while (list != nullptr) {
            GroupListPtr replacement = NormalizeGroup(*list, options);
            GroupListPtr group = PopFrontGroup(list);
            if (replacement == nullptr) {
                LinkChainInFront(done, std::move(group));
                continue;
            }
            RemoveDegenerateGroups(replacement);
            LinkChainInFront(done, std::move(replacement));
        }
    } catch (...) {
        LinkChainInFront(list, std::move(done));
        throw;
    }
    list = std::move(done);
}

bool NormalizeIfSelfIntersecting(GroupListPtr& list, std::int32_t distance, bool keep) {
    if (!AnyListGroupTouchesItself(list.get())) {
        return false;
    }
    if (!keep) {
        OrientPolyGroupList(list.get(), 1);
        GroupListPtr pieces;
        for (const lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
            LinkChainInFront(pieces, SplitGroupAtSelfCrossings(*g));
        }
        list = std::move(pieces);
    }
    const NORMALIZE_OPTIONS options{true, SELF_INTERSECTION_TEST::Strict, keep, distance};
    NormalizePolyGroupList(list, options);
    bool changed = false;
    for (lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
        changed = CleanPolyGroupEdges(*g, 2, kCleanTolerance) || changed;
    }
    if (changed) {
        NormalizePolyGroupList(list, options);
    }
    // A loop of a few units may be cut or cleaned down to nothing.
    RemoveDegenerateGroups(list);
    return true;
}

} // namespace kv
