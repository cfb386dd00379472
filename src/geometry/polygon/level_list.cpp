/*
 * Keeps an ordered list of paint and scratch polygon sets and combines them into one area. Groups
 * enter through PushLevel, which merges runs of equal polarity, or through AddSet, which can file
 * single groups into existing levels; Combine then empties the levels into the output in list
 * order. The lowest bit of a set's tag decides its polarity throughout. The total box and group
 * count are raised by AddSet and NormalizeLevels but not by PushLevel.
 */
#include "geometry/polygon/level_list.hpp"

#include "foundation/reporting/progress.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/records/poly_lists.hpp"

#include <iterator>
#include <string>

namespace kv {

namespace {

bool IsPaintLevel(std::uint32_t level) {
    return (level & 1U) != 0;
}

void SetLevelProgressText(const std::string& text) {
    if (CurrentProgressReporter() != nullptr) {
        SetProgressSuffixText(text);
    }
}

// A level's groups handed out as a list; the set keeps none.
GroupListPtr TakeLevelGroups(GRP_QT& set) {
    set.FlattenTree();
    return GroupListPtr(set.ReleaseGroups());
}

void FileGroupInLevel(GRP_QT& set, lPOLYGROUP* group) {
    if (set.Root() != nullptr) {
        set.InsertGroup(group);
    } else {
        set.AddGroup(group);
    }
}

} // namespace

bool LEVEL_LIST::SamePolarity(std::uint32_t a, std::uint32_t b) {
    // Tags 1 and 3 differ in bit 1 only and match; 1 and 2 differ in bit 0 and do not.
    return a == 0 || b == 0 || ((a ^ b) & 1U) == 0;
}

void LEVEL_LIST::AppendLevel(std::uint32_t number, GroupListPtr groups) {
    auto set = std::make_unique<GRP_QT>(number, true);
    set->AddGroupList(groups.release());
    set->treeBox = PolyGroupListBBox(set->Groups());
    levels_.push_back(std::move(set));
}

void LEVEL_LIST::PushLevel(GroupListPtr& groups, bool paint) {
    if (!groups) {
        return;
    }
    if (levels_.empty()) {
        if (paint) {
            AppendLevel(1, std::move(groups));
        } else {
            groups.reset();
        }
        return;
    }
    GRP_QT& last = *levels_.back();
    if (IsPaintLevel(last.UserTag()) == paint) {
        // Flattened first, so that the box taken from Groups() below covers the old groups as well
        // as the new ones.
        last.FlattenTree();
        last.AddGroupList(groups.release());
        last.treeBox = PolyGroupListBBox(last.Groups());
        return;
    }
    // Adding one flips the lowest bit, which gives the polarity asked for: paint, paint, scratch,
    // paint makes levels 1, 2 and 3, the first two lists sharing level 1.
    AppendLevel(last.UserTag() + 1, std::move(groups));
}

LEVEL_LIST::NODE LEVEL_LIST::FirstOppositeBackward(NODE node, std::uint32_t level) {
    if (levels_.empty() || node == levels_.end()) {
        return levels_.end();
    }
    for (;; --node) {
        if (!SamePolarity((*node)->UserTag(), level)) {
            return node;
        }
        // Checked before the loop steps back, since an iterator must not be moved before begin().
        // A level of 0 matches every set and so ends here too.
        if (node == levels_.begin()) {
            return levels_.end();
        }
    }
}

LEVEL_LIST::NODE LEVEL_LIST::FirstSameForward(NODE node, std::uint32_t level) {
    for (; node != levels_.end(); ++node) {
        if (SamePolarity((*node)->UserTag(), level)) {
            return node;
        }
    }
    return levels_.end();
}

LEVEL_LIST::NODE LEVEL_LIST::LevelForGroup(lPOLYGROUP* group, std::uint32_t level) {
    // Needs a non-empty list for std::prev; AddSet calls this only with two levels or more.
    NODE opposite = FirstOppositeBackward(std::prev(levels_.end()), level);
    if (opposite == levels_.end()) {
        return levels_.begin();
    }
    while (opposite != levels_.end()) {
        if ((*opposite)->FindInteracting(group, InteractsWithCurrent) != nullptr) {
            // The group must take effect after the level it meets. With levels 1, 2, 3, a scratch
            // group meeting 3 gets end() and stays for a new level; one that meets only 1 goes
            // into 2.
            return std::next(opposite);
        }
        if (opposite == levels_.begin()) {
            break;
        }
        opposite = FirstOppositeBackward(std::prev(opposite), level);
    }
    return FirstSameForward(levels_.begin(), level);
}

void LEVEL_LIST::AddSet(GRP_QT& set) {
    if (set.IsEmpty()) {
        return;
    }
    const std::uint32_t level = set.UserTag();
    GroupListPtr groups = TakeLevelGroups(set);
    GroupListPtr stay;
    if (useTrees && levels_.size() >= 2) {
        while (GroupListPtr group = PopFrontGroup(groups)) {
            const NODE target = LevelForGroup(group.get(), level);
            if (target == levels_.end()) {
                LinkChainInFront(stay, std::move(group));
            } else {
                FileGroupInLevel(**target, group.release());
                // Filed groups are counted one by one; those that stay are counted together below.
                ++groupCount_;
            }
        }
    } else {
        stay = std::move(groups);
    }
    if (!stay) {
        return;
    }
    lRECT stayBox = kEmptyRect;
    groupCount_ += PolyGroupListBBoxAndCount(stay.get(), stayBox);
    box_.Include(stayBox);
    AppendLevel(level, std::move(stay));
    if (useTrees) {
        GRP_QT& added = *levels_.back();
        // Replaces the box AppendLevel took from the level's own groups with the box gathered over
        // the list. Box and depth must be set before BuildTree.
        added.treeBox = box_;
        added.SetDepthForCount(groupCount_);
        added.BuildTree();
    }
}

void LEVEL_LIST::NormalizeLevels() {
    const NORMALIZE_OPTIONS options{true, SELF_INTERSECTION_TEST::Strict, false, 10};
    for (auto& set : levels_) {
        GroupListPtr groups = TakeLevelGroups(*set);
        NormalizePolyGroupList(groups, options);
        // The set remains in the list, empty, until RemoveEmptyLevels is called.
        if (IsPolyGroupListEmpty(groups.get())) {
            continue;
        }
        ClearMarksAndRemoveDegenerate(groups);
        set->AddGroupList(groups.release());
        lRECT box = kEmptyRect;
        // Added to the running total, not assigned, so a second call would count the same groups
        // again.
        groupCount_ += PolyGroupListBBoxAndCount(set->Groups(), box);
        set->treeBox = box;
        box_.Include(box);
    }
}

void LEVEL_LIST::Combine(GRP_QT& out) {
    auto remaining = static_cast<std::int32_t>(levels_.size());
    for (auto& set : levels_) {
        // Counts the levels still to come after this one: three levels show " (2)", " (1)" and
        // then nothing.
        const std::string count = remaining > 1 ? FormatString(" (%d)", remaining - 1) : "";
        --remaining;
        SetLevelProgressText(count);
        set->UnionAll();
        GroupListPtr groups = TakeLevelGroups(*set);
        if (IsPaintLevel(set->UserTag())) {
            AddGroupsUnited(out, groups);
        } else {
            SetLevelProgressText(" scratch polygons" + count);
            // Cuts only what earlier levels put into out; a later paint level can cover the same
            // place again.
            CutPolygonsFromSet(out, groups);
        }
    }
    SetLevelProgressText("");
    out.FlattenTree();
}

void LEVEL_LIST::BuildTrees() {
    for (auto& set : levels_) {
        set->FlattenTree();
        lRECT box = kEmptyRect;
        PolyGroupListBBoxAndCount(set->Groups(), box);
        set->treeBox = box;
        set->BuildTree();
    }
}

void LEVEL_LIST::FlattenTrees() {
    for (auto& set : levels_) {
        set->FlattenTree();
    }
}

void LEVEL_LIST::FlattenTreesIfUsed() {
    if (useTrees) {
        FlattenTrees();
    }
}

void LEVEL_LIST::RemoveEmptyLevels() {
    // Tags are not renumbered, so levels 1 and 3 may become neighbours; Combine still reads the
    // polarity from each tag.
    levels_.remove_if([](const std::unique_ptr<GRP_QT>& set) { return set->IsEmpty(); });
}

void ClearMarksAndRemoveDegenerate(GroupListPtr& list) {
    RemoveDegenerateGroups(list);
    for (lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
        // Reads polys without a null test, relying on the removal above to leave only groups with
        // an outline.
        g->polys->flags &= ~PF_MARK;
    }
}

bool InteractsWithCurrent(GRP_QT_ENTRY& entry) {
    entry.trees.Ensure(1);
    return ClassifyPolyGroupPair(&CurrentProbe()->trees, &entry.trees) != 0;
}

bool InteractsWithCurrentStrict(GRP_QT_ENTRY& entry) {
    entry.trees.Ensure(1);
    GROUP_EDGE_TREES* probe = &CurrentProbe()->trees;
    const INTERACTION_RESULT r = ClassifyPolyGroupPair(probe, &entry.trees);
    // Result 3 says only that the boundaries meet, which may be a mere touch, so the edge test
    // decides; it runs for that result alone.
    return r == 1 || r == 2 || (r == 3 && GroupsEdgesCross(probe, &entry.trees));
}

} // namespace kv
