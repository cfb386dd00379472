#include "geometry/polygon/strip_partition.hpp"

#include "geometry/polygon/band_split.hpp"
#include "geometry/polygon/engine_error.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/polygon/union_progress.hpp"
#include "geometry/polygon/united_at_once.hpp"
#include "geometry/records/poly_lists.hpp"
#include "geometry/search/quadtree.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Neighbouring strips overlap by twice this, so that the pieces of a cut
// group overlap and unite again.
constexpr std::int32_t kStripOverlap = 5;
constexpr std::int32_t kMinStripHeight = 101;
constexpr std::int32_t kMaxLevels = 8;
// Progress units per outer strip: distribution, the strip's own pass, its merge.
constexpr double kDistributionUnits = 2;
constexpr double kStripPassUnits = 15;
constexpr double kMergeUnits = 1;
constexpr double kUnitsPerStrip = kDistributionUnits + kStripPassUnits + kMergeUnits;

struct PARTITION_STRIP {
    GROUP_RECORD_LIST records;
    std::int32_t lo = 0;
    std::int32_t hi = 0;
    lRECT clip = kEmptyRect;
};

struct STRIP_PARTITION {
    std::vector<PARTITION_STRIP> strips;
    lRECT box = kEmptyRect;
    std::uint32_t groupCount = 0;
    std::uint32_t stripHeight = 1;
    bool outer = false;
    // Groups the band cut could not split: filed in a strip they would reach
    // past, letting their neighbours be finished early, so they join at the end.
    GroupListPtr whole;
    // Holes taken off groups near strip borders, in chain order.
    PolyChainPtr detachedHoles;
    lPOLY* detachedTail = nullptr;
};

const lRECT& OutlineBox(const lPOLYGROUP& group) {
    return group.polys->box;
}

// A group filed whole may reach past its strip's core (the strip without
// its overlap) by up to the overlap, so only a group that keeps that far
// inside the core can meet nothing filed in another strip.
constexpr std::int64_t kFinishMargin = 2 * kStripOverlap;

bool LiesInside(const lRECT& box, std::int32_t lo, std::int32_t hi) {
    return box.miny > static_cast<std::int64_t>(lo) + kFinishMargin &&
           box.maxy < static_cast<std::int64_t>(hi) - kFinishMargin;
}

std::int32_t ClampToI32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Strips at least 101 high and at most 256 of them; the outer partition
// grows its levels with the square root of the count, the inner one with the
// ratio of its height to the average group.
void SizePartition(STRIP_PARTITION& partition, const lPOLYGROUP* head) {
    double heightSum = 0;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        ++partition.groupCount;
        partition.box.Include(OutlineBox(*g));
        heightSum += static_cast<double>(OutlineBox(*g).maxy) - OutlineBox(*g).miny;
    }
    if (partition.groupCount == 0) {
        return;
    }
    const std::int64_t height = static_cast<std::int64_t>(partition.box.maxy) - partition.box.miny;
    const double count = partition.groupCount;
    std::int32_t levels = 0;
    if (partition.groupCount > 5) {
        double average = heightSum / count;
        double v = 0;
        if (partition.outer) {
            average *= 1.2;
            const double t = static_cast<double>(height) - average;
            v = t > 0 ? std::sqrt(count) * t / static_cast<double>(height) : 0;
        } else {
            v = std::max(average > 0 ? static_cast<double>(height) / average : 0.0, count / 45.0);
        }
        if (v > 1.0) {
            levels = std::min(static_cast<std::int32_t>(std::lround(std::log2(v))), kMaxLevels);
        }
    }
    std::int64_t h = height >> levels;
    while (h < kMinStripHeight && levels > 0) {
        --levels;
        h = height >> levels;
    }
    partition.stripHeight = static_cast<std::uint32_t>(h + 1);
    partition.strips.resize(std::size_t{1} << levels);
}

void MakeStrips(STRIP_PARTITION& partition) {
    const std::int64_t y0 = partition.box.miny;
    const std::int64_t h = partition.stripHeight;
    lRECT clip = partition.box;
    clip.Inflate(2);
    for (std::size_t i = 0; i < partition.strips.size(); ++i) {
        PARTITION_STRIP& strip = partition.strips[i];
        const auto n = static_cast<std::int64_t>(i);
        std::int64_t lo = y0 + n * h - kStripOverlap;
        std::int64_t hi = y0 + (n + 1) * h + kStripOverlap;
        if (i == 0) {
            lo -= 2 * kStripOverlap;
        }
        if (i + 1 == partition.strips.size()) {
            hi += 2 * kStripOverlap;
        }
        strip.lo = ClampToI32(lo);
        strip.hi = ClampToI32(hi);
        strip.clip = clip;
    }
}

// A record that owns the group, its trees not built.
void AppendRecord(GROUP_RECORD_LIST& records, GroupListPtr group) {
    records.push_back(std::make_unique<GROUP_EDGE_TREES>());
    records.back()->group = group.release();
}

// Records of every group of the list, which ends empty.
void AppendRecords(GROUP_RECORD_LIST& records, GroupListPtr& list) {
    while (list != nullptr) {
        AppendRecord(records, PopFrontGroup(list));
    }
}

void FileGroup(STRIP_PARTITION& partition, GroupListPtr group) {
    const lRECT& box = OutlineBox(*group);
    const std::int64_t middle = (static_cast<std::int64_t>(box.miny) + box.maxy) / 2;
    const auto last = static_cast<std::int64_t>(partition.strips.size()) - 1;
    std::int64_t k =
        std::clamp<std::int64_t>((middle - partition.box.miny) / partition.stripHeight, 0, last);
    if (partition.strips[static_cast<std::size_t>(k)].lo >= box.maxy) {
        k = std::max<std::int64_t>(k - 1, 0);
    } else if (partition.strips[static_cast<std::size_t>(k)].hi <= box.miny) {
        k = std::min(k + 1, last);
    }
    PARTITION_STRIP& strip = partition.strips[static_cast<std::size_t>(k)];
    if (!box.IsInside(strip.clip)) {
        ThrowEngineError("a group lies outside the clip box of its strip");
    }
    AppendRecord(strip.records, std::move(group));
}

void Distribute(STRIP_PARTITION& partition, GroupListPtr groups, UNION_PROGRESS* progress) {
    while (groups != nullptr) {
        GroupListPtr group = PopFrontGroup(groups);
        if (progress != nullptr) {
            progress->Step();
        }
        ReorientPolyGroup(*group, 1);
        GroupListPtr pieces;
        const BAND_LAYOUT bands{partition.box.miny, partition.stripHeight};
        if (!SplitGroupAtBands(bands, *group, pieces)) {
            LinkChainInFront(partition.whole, std::move(group));
            continue;
        }
        if (pieces == nullptr) {
            FileGroup(partition, std::move(group));
            continue;
        }
        while (pieces != nullptr) {
            GroupListPtr piece = std::move(pieces);
            pieces.reset(piece->next);
            piece->next = nullptr;
            FileGroup(partition, std::move(piece));
        }
    }
}

STRIP_PARTITION MakePartition(GroupListPtr groups, bool outer, UNION_PROGRESS* progress) {
    STRIP_PARTITION partition;
    partition.outer = outer;
    SizePartition(partition, groups.get());
    if (partition.groupCount == 0) {
        return partition;
    }
    MakeStrips(partition);
    Distribute(partition, std::move(groups), progress);
    return partition;
}

void PushGroup(GroupListPtr& list, lPOLYGROUP* group) {
    group->next = list.release();
    list.reset(group);
}

// Hands the group of a record over to the list; the record and its trees go.
void FinishRecord(GroupListPtr& list, std::unique_ptr<GROUP_EDGE_TREES>& record) {
    lPOLYGROUP* group = record->group;
    record->Free();
    record->group = nullptr;
    PushGroup(list, group);
}

void FinishInside(PARTITION_STRIP& strip, GroupListPtr& result) {
    for (auto it = strip.records.begin(); it != strip.records.end();) {
        if (LiesInside(OutlineBox(*(*it)->group), strip.lo, strip.hi)) {
            FinishRecord(result, *it);
            it = strip.records.erase(it);
        } else {
            ++it;
        }
    }
}

// Strip i absorbs strip i + step, for step 1, 2, 4, ...: after each merge
// what lies well inside the grown strip can meet nothing outside it.
void MergeStrips(STRIP_PARTITION& partition, GroupListPtr& result, UNION_PROGRESS* progress) {
    const std::size_t count = partition.strips.size();
    for (std::size_t step = 1; step < count; step *= 2) {
        for (std::size_t i = 0; i + step < count; i += 2 * step) {
            PARTITION_STRIP& a = partition.strips[i];
            PARTITION_STRIP& b = partition.strips[i + step];
            if (a.records.empty()) {
                a.records.splice(a.records.end(), b.records);
            } else if (!b.records.empty()) {
                a.records.splice(a.records.end(), b.records);
                SweepUnion(a.records);
                if (progress != nullptr) {
                    progress->Step();
                }
            }
            a.hi = b.hi;
            FinishInside(a, result);
        }
    }
    if (!partition.strips.empty()) {
        MoveRecordsToGroupList(partition.strips.front().records, result);
    }
}

void DetachHoles(STRIP_PARTITION& partition, lPOLYGROUP& group) {
    lPOLY* holes = group.polys->next;
    if (holes == nullptr) {
        return;
    }
    group.polys->next = nullptr;
    if (partition.detachedHoles == nullptr) {
        partition.detachedHoles.reset(holes);
    } else {
        partition.detachedTail->next = holes;
    }
    while (holes->next != nullptr) {
        holes = holes->next;
    }
    partition.detachedTail = holes;
}

// The strip turned a quarter turn, so that the same strip machinery cuts it
// into columns; groups well inside the strip are finished, the others go
// back into it as bare outlines, their holes set aside for the end.
void StripPass(STRIP_PARTITION& outer, PARTITION_STRIP& strip, GroupListPtr& result,
               UNION_PROGRESS& progress) {
    GroupListPtr local;
    MoveRecordsToGroupList(strip.records, local);
    RotatePolyGroupListQuarterTurns(local.get(), 1);
    STRIP_PARTITION inner = MakePartition(std::move(local), false, nullptr);
    const auto columns = static_cast<std::int32_t>(inner.strips.size());
    const UNION_PROGRESS::FRAME frame(progress, 0, 1, 1, 3 * columns);
    GroupListPtr turned;
    for (PARTITION_STRIP& column : inner.strips) {
        if (column.records.empty()) {
            continue;
        }
        progress.Step();
        progress.Step();
        SweepUnion(column.records);
        FinishInside(column, turned);
    }
    MergeStrips(inner, turned, &progress);
    RotatePolyGroupListQuarterTurns(turned.get(), 3);
    RotatePolyGroupListQuarterTurns(inner.whole.get(), 3);
    LinkChainInFront(outer.whole, std::move(inner.whole));
    while (turned != nullptr) {
        GroupListPtr group = PopFrontGroup(turned);
        if (LiesInside(OutlineBox(*group), strip.lo, strip.hi)) {
            PushGroup(result, group.release());
            continue;
        }
        DetachHoles(outer, *group);
        AppendRecord(strip.records, std::move(group));
    }
}

lPOINT FirstEdgeMidpoint(const lPOLY& poly) {
    return poly.EdgeMidPoint(0);
}

// Finds, among the groups whose boxes meet the hole's, the innermost one
// holding the midpoint of the hole's first edge.
class INNERMOST_CONTAINING : public ELEMENT_PICKER_FRAME<pkPOLY_D*> {
public:
    INNERMOST_CONTAINING(const lRECT& box, lPOINT point)
        : ELEMENT_PICKER_FRAME(box), point_(point) {}
    bool operator()(pkPOLY_D*& item) override {
        if (!item->ContainsPoint(point_.x, point_.y)) {
            return false;
        }
        if (found != nullptr) {
            const lPOINT own = FirstEdgeMidpoint(*item->group->polys);
            if (!found->ContainsPoint(own.x, own.y)) {
                return false;
            }
        }
        found = item;
        return false;
    }
    pkPOLY_D* found = nullptr;

private:
    lPOINT point_;
};

class FIRST_MEETING : public ELEMENT_PICKER_FRAME<pkPOLY_D*> {
public:
    FIRST_MEETING(const lRECT& box, GROUP_EDGE_TREES& probe)
        : ELEMENT_PICKER_FRAME(box), probe_(probe) {}
    bool operator()(pkPOLY_D*& item) override {
        if (GroupsEdgesMeet(item, &probe_)) {
            found = item;
            return true;
        }
        return false;
    }
    pkPOLY_D* found = nullptr;

private:
    GROUP_EDGE_TREES& probe_;
};

// Frees whatever the tree still holds when the reassembly is left early.
struct GROUP_TREE_GUARD {
    pkPOLY_D_QT& tree;
    ~GROUP_TREE_GUARD() { FreeGroupTree(tree); }
};

// A set-aside hole that lies in no group but meets one is united with it as
// an outline of its own.
void UniteStrayHole(pkPOLY_D_QT& tree, PolyChainPtr hole) {
    hole->SetOrientation(0);
    GROUP_EDGE_TREES probe;
    lPOLYGROUP* wrapped = NewPolyGroup(hole.get());
    hole.release();
    probe.Reset(wrapped);
    if (!probe.IsBuilt()) {
        return;
    }
    const lRECT box = probe.OutlinePoly()->box;
    FIRST_MEETING meeting(box, probe);
    tree.VisitUntil(tree.root.get(), meeting);
    if (meeting.found == nullptr) {
        return;
    }
    pkPOLY_D* entry = meeting.found;
    UNION_RESULT united = UniteOrContain(*entry, probe);
    if (united.kind != UNION_KIND::OperandB && united.kind != UNION_KIND::NewGroup) {
        return;
    }
    const lRECT oldBox = entry->OutlinePoly()->box;
    // The union's trees are built already: they change hands, and the old
    // group goes with the record that is dropped.
    entry->Swap(united.kind == UNION_KIND::OperandB ? probe : *united.group);
    tree.Remove(entry, oldBox);
    GroupTreeInsert(tree, entry);
}

// Puts every set-aside hole back into the innermost result group holding it.
void ReattachHoles(GroupListPtr& result, PolyChainPtr holes) {
    if (holes == nullptr) {
        return;
    }
    GROUP_RECORD_LIST records;
    AppendRecords(records, result);
    pkPOLY_D_QT tree;
    const GROUP_TREE_GUARD guard{tree};
    GroupTreeFromRecords(tree, std::move(records));
    while (holes != nullptr) {
        PolyChainPtr hole = std::move(holes);
        holes.reset(hole->next);
        hole->next = nullptr;
        INNERMOST_CONTAINING containing(hole->box, FirstEdgeMidpoint(*hole));
        tree.VisitUntil(tree.root.get(), containing);
        if (containing.found != nullptr) {
            lPOLY* outline = containing.found->group->polys;
            hole->next = outline->next;
            outline->next = hole.release();
            continue;
        }
        UniteStrayHole(tree, std::move(hole));
    }
    lPOLYGROUP* head = nullptr;
    GroupTreeToList(tree, head);
    result.reset(head);
}

// The groups whose boxes meet the frame, but for one.
class ENTRIES_MEETING : public ELEMENT_PICKER_FRAME<pkPOLY_D*> {
public:
    ENTRIES_MEETING(const lRECT& box, const pkPOLY_D* except)
        : ELEMENT_PICKER_FRAME(box), except_(except) {}
    bool operator()(pkPOLY_D*& item) override {
        if (item != except_) {
            found.push_back(item);
        }
        return false;
    }
    std::vector<pkPOLY_D*> found;

private:
    const pkPOLY_D* except_;
};

void DeleteEntry(pkPOLY_D_QT& tree, pkPOLY_D* entry) {
    tree.Remove(entry, entry->OutlinePoly()->box);
    delete entry;
}

// The outline boxes of the groups of both lists.
void BoxTreeOfGroups(QT1P<const lPOLYGROUP*>& tree, const lPOLYGROUP* a, const lPOLYGROUP* b) {
    lRECT extent = kEmptyRect;
    std::int64_t count = 0;
    for (const lPOLYGROUP* head : {a, b}) {
        for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
            extent.Include(OutlineBox(*g));
            ++count;
        }
    }
    tree.Reset(extent, count);
    for (const lPOLYGROUP* head : {a, b}) {
        for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
            tree.InsertBoxed(g, OutlineBox(*g));
        }
    }
}

// Takes off the holes that no other group's box comes near: no union among
// these groups can change them, and a large pour's many holes would
// otherwise be carried through every one of its merges.
void DetachQuietHoles(lPOLYGROUP* list, const QT1P<const lPOLYGROUP*>& boxes, PolyChainPtr& out) {
    for (lPOLYGROUP* g = list; g != nullptr; g = g->next) {
        lPOLY** link = &g->polys->next;
        while (*link != nullptr) {
            lPOLY* hole = *link;
            lRECT reach = hole->box;
            reach.Inflate(kQuietHoleMargin);
            const bool near = VisitItemsInBox(boxes.root.get(), reach,
                                              [g](const auto& item) { return item.item != g; });
            if (near) {
                link = &hole->next;
                continue;
            }
            *link = hole->next;
            hole->next = out.release();
            out.reset(hole);
        }
    }
}

// The neighbours whose outlines reach into the box, when none of those
// neighbours has a hole there; false otherwise.
bool HoleFreeNeighbours(const lPOLYGROUP* group, const lRECT& reach,
                        const QT1P<const lPOLYGROUP*>& boxes,
                        std::vector<const lPOLYGROUP*>& neighbours) {
    neighbours.clear();
    const bool holed = VisitItemsInBox(boxes.root.get(), reach, [&](const auto& item) {
        if (item.item == group || !OutlineReaches(*item.item->polys, reach)) {
            return false;
        }
        neighbours.push_back(item.item);
        for (const lPOLY* h = item.item->polys->next; h != nullptr; h = h->next) {
            if (!h->box.IsDisjoint(reach)) {
                return true;
            }
        }
        return false;
    });
    return !holed;
}

// Takes off the holes that other groups reach, when those groups have no
// holes there, and sets aside what is left of each once they are cut out of
// it: the bare outlines then unite without carrying the holes through every
// merge.
void DetachReachedHoles(lPOLYGROUP* list, const QT1P<const lPOLYGROUP*>& boxes, PolyChainPtr& out) {
    std::vector<const lPOLYGROUP*> neighbours;
    for (lPOLYGROUP* g = list; g != nullptr; g = g->next) {
        lPOLY** link = &g->polys->next;
        while (*link != nullptr) {
            lPOLY* hole = *link;
            lRECT reach = hole->box;
            reach.Inflate(kQuietHoleMargin);
            std::optional<GroupListPtr> pieces;
            if (HoleFreeNeighbours(g, reach, boxes, neighbours)) {
                pieces = HoleLessNeighbours(*hole, neighbours);
            }
            if (!pieces) {
                link = &hole->next;
                continue;
            }
            *link = hole->next;
            hole->next = nullptr;
            FreePolyChain(hole);
            for (lPOLYGROUP* piece = pieces->get(); piece != nullptr; piece = piece->next) {
                if (piece->polys == nullptr) {
                    continue;
                }
                lPOLY* rest = std::exchange(piece->polys, nullptr);
                rest->SetOrientation(1);
                rest->next = out.release();
                out.reset(rest);
            }
        }
    }
}

// Unites the entry with a ring of neighbours; a ring it cannot take
// becomes an entry of its own.
void AbsorbRing(pkPOLY_D_QT& tree, pkPOLY_D& entry, std::unique_ptr<GROUP_EDGE_TREES> ring) {
    UNION_RESULT united = UniteOrContain(entry, *ring);
    switch (united.kind) {
    case UNION_KIND::NoMerge:
        GroupTreeInsert(tree, ring.release());
        return;
    case UNION_KIND::OperandA:
        return;
    case UNION_KIND::OperandB:
    case UNION_KIND::NewGroup:
        tree.Remove(&entry, entry.OutlinePoly()->box);
        entry.Swap(united.kind == UNION_KIND::OperandB ? *ring : *united.group);
        GroupTreeInsert(tree, &entry);
        return;
    }
}

// Unites the entry with the groups of `fresh` that UniteMeetingAtOnce
// takes, and takes those off `fresh`; false when it merged none so.
bool AbsorbCrossingAtOnce(pkPOLY_D_QT& tree, pkPOLY_D& entry, std::vector<pkPOLY_D*>& fresh,
                          std::vector<pkPOLY_D*>& pending) {
    std::optional<MEETING_AT_ONCE> once = UniteMeetingAtOnce(entry, fresh);
    if (!once) {
        return false;
    }
    tree.Remove(&entry, entry.OutlinePoly()->box);
    entry.Swap(*once->united);
    GroupTreeInsert(tree, &entry);
    for (pkPOLY_D* other : once->taken) {
        std::replace(pending.begin(), pending.end(), other, static_cast<pkPOLY_D*>(nullptr));
        std::erase(fresh, other);
        DeleteEntry(tree, other);
    }
    for (auto& ring : once->rings) {
        AbsorbRing(tree, entry, std::move(ring));
    }
    return true;
}

// Unites the entry with one other group; what the union made of them.
UNION_KIND UniteWithOne(pkPOLY_D_QT& tree, pkPOLY_D*& entry, pkPOLY_D* other,
                        std::vector<pkPOLY_D*>& pending) {
    UNION_RESULT united = UniteOrContain(*entry, *other);
    if (united.kind == UNION_KIND::NoMerge) {
        return united.kind;
    }
    std::replace(pending.begin(), pending.end(), other, static_cast<pkPOLY_D*>(nullptr));
    if (united.kind == UNION_KIND::OperandB) {
        DeleteEntry(tree, entry);
        entry = other;
        return united.kind;
    }
    if (united.kind == UNION_KIND::NewGroup) {
        tree.Remove(entry, entry->OutlinePoly()->box);
        entry->Swap(*united.group);
        GroupTreeInsert(tree, entry);
    }
    DeleteEntry(tree, other);
    return united.kind;
}

// Unites one left-whole group with every group it meets, looking again
// after each merge, since the grown group may reach further. A group it did
// not merge with is not offered again: the union grew only by groups apart
// from it, and a later left-whole group finds it itself. Every growth is
// followed by a pass that takes at once the fresh groups it brought within
// reach, so that a large group is rebuilt once for many of them.
void AbsorbNeighbours(pkPOLY_D_QT& tree, pkPOLY_D* entry, std::vector<pkPOLY_D*>& pending) {
    std::unordered_set<const pkPOLY_D*> tried;
    for (bool merged = true; merged;) {
        merged = false;
        ENTRIES_MEETING meeting(entry->OutlinePoly()->box, entry);
        tree.VisitUntil(tree.root.get(), meeting);
        std::vector<pkPOLY_D*> fresh;
        for (auto it = meeting.found.rbegin(); it != meeting.found.rend(); ++it) {
            if (tried.insert(*it).second) {
                fresh.push_back(*it);
            }
        }
        bool grown = true;
        while (!fresh.empty()) {
            if (grown) {
                while (AbsorbCrossingAtOnce(tree, *entry, fresh, pending)) {
                    merged = true;
                }
                if (fresh.empty()) {
                    break;
                }
            }
            pkPOLY_D* other = fresh.back();
            fresh.pop_back();
            const UNION_KIND kind = UniteWithOne(tree, entry, other, pending);
            grown = kind == UNION_KIND::NewGroup || kind == UNION_KIND::OperandB;
            merged = merged || kind != UNION_KIND::NoMerge;
        }
    }
}

// Unites the groups the band cut left whole with each other and with the
// result groups they meet. Result groups are apart from each other, so one
// that meets no whole group's box cannot change.
void UniteWholeGroups(GroupListPtr& result, GroupListPtr whole) {
    if (whole == nullptr) {
        return;
    }
    GroupListPtr near;
    TakeGroupsNear(result, whole.get(), near);
    PolyChainPtr quiet;
    {
        QT1P<const lPOLYGROUP*> boxes;
        BoxTreeOfGroups(boxes, whole.get(), near.get());
        DetachQuietHoles(whole.get(), boxes, quiet);
        DetachQuietHoles(near.get(), boxes, quiet);
        DetachReachedHoles(whole.get(), boxes, quiet);
        DetachReachedHoles(near.get(), boxes, quiet);
    }
    GROUP_RECORD_LIST records;
    AppendRecords(records, whole);
    std::vector<pkPOLY_D*> pending;
    for (const auto& record : records) {
        pending.push_back(record.get());
    }
    AppendRecords(records, near);
    pkPOLY_D_QT tree;
    const GROUP_TREE_GUARD guard{tree};
    GroupTreeFromRecords(tree, std::move(records));
    for (pkPOLY_D*& entry : pending) {
        if (entry != nullptr && entry->OutlinePoly() != nullptr) {
            AbsorbNeighbours(tree, std::exchange(entry, nullptr), pending);
        }
    }
    lPOLYGROUP* head = nullptr;
    GroupTreeToList(tree, head);
    GroupListPtr united(head);
    ReattachHoles(united, std::move(quiet));
    LinkChainInFront(result, std::move(united));
}

} // namespace

GroupListPtr PartitionedUnion(const lPOLYGROUP* head) {
    GroupListPtr groups = CopyPolyGroupList(head);
    RemoveDegenerateGroups(groups);
    UNION_PROGRESS progress;
    STRIP_PARTITION outer;
    outer.outer = true;
    SizePartition(outer, groups.get());
    if (outer.groupCount == 0) {
        return nullptr;
    }
    MakeStrips(outer);
    const auto strips = static_cast<double>(outer.strips.size());
    const double total = kUnitsPerStrip * strips;
    GroupListPtr result;
    {
        const UNION_PROGRESS::FRAME frame(progress, 0, kDistributionUnits * strips, total,
                                          static_cast<std::int32_t>(outer.groupCount));
        Distribute(outer, std::move(groups), &progress);
    }
    double first = kDistributionUnits * strips;
    for (PARTITION_STRIP& strip : outer.strips) {
        if (!strip.records.empty()) {
            const UNION_PROGRESS::FRAME frame(progress, first, kStripPassUnits, total, 1);
            StripPass(outer, strip, result, progress);
        }
        first += kStripPassUnits;
    }
    {
        const UNION_PROGRESS::FRAME frame(progress, first, kMergeUnits * strips, total,
                                          static_cast<std::int32_t>(outer.strips.size()));
        MergeStrips(outer, result, &progress);
    }
    ReattachHoles(result, std::move(outer.detachedHoles));
    UniteWholeGroups(result, std::move(outer.whole));
    return result;
}

GroupListPtr UnionWithApartGroups(const lPOLYGROUP* list, const lPOLYGROUP* apart) {
    GroupListPtr united = CopyPolyGroupList(list);
    lPOLYGROUP* before = nullptr;
    lPOLYGROUP* copy = united.get();
    for (const lPOLYGROUP* g = list; g != apart; g = g->next) {
        before = copy;
        copy = copy->next;
    }
    GroupListPtr whole;
    if (before == nullptr) {
        whole = std::move(united);
    } else {
        whole.reset(std::exchange(before->next, nullptr));
    }
    UnionPolygonList(united, true);
    RemoveDegenerateGroups(whole);
    UniteWholeGroups(united, std::move(whole));
    return united;
}

void TakeGroupsNear(GroupListPtr& result, const lPOLYGROUP* boxes, GroupListPtr& near) {
    QT1P<const lPOLYGROUP*> tree;
    lRECT extent = kEmptyRect;
    std::int64_t count = 0;
    for (const lPOLYGROUP* g = boxes; g != nullptr; g = g->next) {
        extent.Include(OutlineBox(*g));
        ++count;
    }
    tree.Reset(extent, count);
    for (const lPOLYGROUP* g = boxes; g != nullptr; g = g->next) {
        tree.InsertBoxed(g, OutlineBox(*g));
    }
    GroupListPtr apart;
    while (result != nullptr) {
        GroupListPtr group = PopFrontGroup(result);
        const bool meets =
            VisitItemsInBox(tree.root.get(), OutlineBox(*group), [](auto&) { return true; });
        LinkChainInFront(meets ? near : apart, std::move(group));
    }
    result = std::move(apart);
}

} // namespace kv
