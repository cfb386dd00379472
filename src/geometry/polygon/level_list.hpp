#pragma once

#include "geometry/polygon/polygon_set.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <list>
#include <memory>

namespace kv {

// Polarity levels: each a polygon set whose user tag is its level number,
// odd numbers paint and even numbers scratch, combined in order into one area.
class LEVEL_LIST {
public:
    using LEVELS = std::list<std::unique_ptr<GRP_QT>>;
    using NODE = LEVELS::iterator;

    // Either level 0, or the same lowest bit.
    static bool SamePolarity(std::uint32_t a, std::uint32_t b);

    // Scratch groups before any paint are dropped (they cut nothing); groups
    // of the last level's polarity join it, others open the next level.
    void PushLevel(GroupListPtr& groups, bool paint);
    // The set's groups (level = its user tag) go, with trees in use, into the
    // level after the latest opposite level one of them meets, else into the
    // first level of their own polarity; the rest open a new level.
    void AddSet(GRP_QT& set);
    // Every level repaired, cleaned and recounted into the list's totals.
    void NormalizeLevels();
    // Paint levels added to out, scratch levels cut from it, in order; the
    // levels are left empty. Shows " (n)" and " scratch polygons (n)" after
    // the progress text.
    void Combine(GRP_QT& out);
    void BuildTrees();
    void FlattenTrees();
    void FlattenTreesIfUsed();
    void RemoveEmptyLevels();
    // Backward from node (included), the first level of the other polarity;
    // forward, the first of the same. end() when none.
    NODE FirstOppositeBackward(NODE node, std::uint32_t level);
    NODE FirstSameForward(NODE node, std::uint32_t level);

    const LEVELS& Levels() const { return levels_; }
    NODE begin() { return levels_.begin(); }
    NODE end() { return levels_.end(); }
    std::int32_t LevelCount() const { return static_cast<std::int32_t>(levels_.size()); }
    const lRECT& Box() const { return box_; }
    std::int32_t GroupCount() const { return groupCount_; }
    bool useTrees = false;

private:
    void AppendLevel(std::uint32_t number, GroupListPtr groups);
    // The level a group of the given level number moves to; end() to stay.
    NODE LevelForGroup(lPOLYGROUP* group, std::uint32_t level);

    LEVELS levels_;
    lRECT box_ = kEmptyRect;
    std::int32_t groupCount_ = 0;
};

// Drops degenerate groups and clears PF_MARK on every outline.
void ClearMarksAndRemoveDegenerate(GroupListPtr& list);

// Predicates of the set searches: the current probe meets the entry (the
// strict form: crosses or nests, a mere touch does not count).
bool InteractsWithCurrent(GRP_QT_ENTRY& entry);
bool InteractsWithCurrentStrict(GRP_QT_ENTRY& entry);

} // namespace kv
