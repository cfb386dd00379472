#pragma once

#include "geometry/records/poly_group.hpp"
#include "geometry/search/group_trees.hpp"
#include "geometry/search/quadtree.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>

namespace kv {

// Outline flag that marks a stored group met by a group being added.
inline constexpr std::uint32_t PF_SET_INTERACTS = 0x400000;

// One stored group with its edge trees (built on demand) and its outline box.
// An entry never owns its group: the set frees groups itself, so that a
// borrowing set and a probe can use the same record.
struct GRP_QT_ENTRY {
    GROUP_EDGE_TREES trees;
    lRECT box = kEmptyRect;

    GRP_QT_ENTRY() = default;
    // A probe over a borrowed group: box of its outline, trees ensured with the flag.
    GRP_QT_ENTRY(lPOLYGROUP* group, int flag);
    GRP_QT_ENTRY(const GRP_QT_ENTRY&) = delete;
    GRP_QT_ENTRY& operator=(const GRP_QT_ENTRY&) = delete;
    ~GRP_QT_ENTRY();

    lPOLYGROUP* Group() const { return trees.group; }
};

// The entries that stop at one node, newest first, and the union of every box
// ever filed there (removals do not shrink it).
struct GRP_QT_ENTRY_LIST {
    std::list<GRP_QT_ENTRY> entries;
    lRECT box = kEmptyRect;
};

struct GRP_QT_NODE {
    lRECT frame = kEmptyRect;
    // Quadrants as in QTMAIN; the array is made for the first child.
    std::unique_ptr<std::array<std::unique_ptr<GRP_QT_NODE>, 4>> children;
    std::unique_ptr<GRP_QT_ENTRY_LIST> entries;

    GRP_QT_NODE* Child(int q) const {
        return children ? (*children)[static_cast<std::size_t>(q)].get() : nullptr;
    }
};

struct GRP_QT_CLOSEST {
    GRP_QT_ENTRY* entry = nullptr;
    std::uint32_t distance = 0xFFFFFFFF;
    // The nearest points of the entry and of the probe.
    END_PTS points{};
};

// A set of groups, kept as a next-linked list or in a quadtree on their
// outline boxes. Not reentrant: the walks hand the set and the probe to
// predicates through CurrentGrpQt() and CurrentProbe().
class GRP_QT : public QTMAIN {
public:
    GRP_QT(std::uint32_t userTag, bool ownsGroups);
    // Takes the list over; its groups end in reverse order.
    GRP_QT(lPOLYGROUP* head, bool ownsGroups);
    // A deep copy of the list, in order; owns it.
    explicit GRP_QT(const lPOLYGROUP* head);
    // Owns a deep copy of the other's list and tree; leaves the current set alone.
    GRP_QT(const GRP_QT& other);
    GRP_QT& operator=(const GRP_QT&) = delete;
    ~GRP_QT();

    void Clear(bool freeGroups);

    void BuildTree();
    void FlattenTree();
    std::int32_t UnionAll();
    void TreeFromList();
    // A tree over the list's groups that leaves them on the list.
    void IndexList();
    void MoveListIntoTree(lPOLYGROUP*& head, std::uint32_t flags);

    void AddGroup(lPOLYGROUP* group);
    void AddGroupList(lPOLYGROUP* head);
    void InsertGroup(lPOLYGROUP* group);
    GRP_QT_ENTRY& InsertEntry(lPOLYGROUP* group);

    bool IsEmpty() const;
    bool IsTreeEmpty() const;
    std::int32_t CountGroups() const;
    lRECT BBox() const;
    lRECT EntriesBBox() const;

    // The tree when there is one, else the list.
    void ForEachGroup(const std::function<void(lPOLYGROUP*)>& fn);
    // The list when it is not empty, else the tree.
    void ForEachGroupCall(const std::function<void(lPOLYGROUP*)>& fn);

    GRP_QT_ENTRY* FindInteracting(lPOLYGROUP* probe,
                                  const std::function<bool(GRP_QT_ENTRY&)>& predicate);
    GRP_QT_CLOSEST FindClosestGroup(GRP_QT_ENTRY& probe);
    // Frees every group that another stored group covers within 30 units.
    void RemoveCoincidentGroups();

    GRP_QT_NODE* Root() const { return root_.get(); }
    lPOLYGROUP* Groups() const { return groups_; }
    // Hands the list to the caller; the set keeps none.
    lPOLYGROUP* ReleaseGroups();
    std::int32_t GroupCount() const { return groupCount_; }
    std::uint32_t UserTag() const { return userTag_; }
    bool OwnsGroups() const { return ownsGroups_; }
    void* queryRecord = nullptr;

private:
    friend void AddGroupsUnited(GRP_QT& set, GroupListPtr& list);

    void RecountList();
    void FreeTree(bool freeGroups);
    void DropEmptyTree();

    bool ownsGroups_;
    std::unique_ptr<GRP_QT_NODE> root_;
    lPOLYGROUP* groups_ = nullptr;
    std::int32_t groupCount_ = 0;
    std::uint32_t userTag_ = 0;
    // After IndexList the list and the tree name the same groups.
    bool listIndexed_ = false;
};

// The set and the probe of the query in progress on this thread.
GRP_QT* CurrentGrpQt();
GRP_QT_ENTRY* CurrentProbe();
void SetCurrentGrpQt(GRP_QT* set);
void SetCurrentProbe(GRP_QT_ENTRY* probe);

// Sets the current set for its lifetime and puts the previous one back.
class CURRENT_GRP_QT_SCOPE {
public:
    explicit CURRENT_GRP_QT_SCOPE(GRP_QT* set);
    CURRENT_GRP_QT_SCOPE(const CURRENT_GRP_QT_SCOPE&) = delete;
    CURRENT_GRP_QT_SCOPE& operator=(const CURRENT_GRP_QT_SCOPE&) = delete;
    ~CURRENT_GRP_QT_SCOPE();

private:
    GRP_QT* saved_;
    GRP_QT_ENTRY* savedProbe_;
};

using GRP_QT_PREDICATE = std::function<bool(GRP_QT_ENTRY&)>;

// Walks visit a node's entries newest first, then the children 3 to 0.
void ForEachTreeEntry(GRP_QT_NODE* node, const std::function<void(GRP_QT_ENTRY&)>& fn);
void ForEachTreeGroupCall(GRP_QT_NODE* node, const std::function<void(lPOLYGROUP*)>& fn);
// The first entry whose box meets *box and that the predicate accepts. The
// box is read at every test, so the predicate may shrink it.
GRP_QT_ENTRY* FindInGroupTree(GRP_QT_NODE* node, const GRP_QT_PREDICATE& predicate,
                              const lRECT* box);
bool AnyInGroupTree(GRP_QT_NODE* node, const GRP_QT_PREDICATE& predicate, const lRECT* box);
bool AllTreeEntries(GRP_QT_NODE* node, const GRP_QT_PREDICATE& predicate);
// Children before the node's own entries: a group stored deeper wins.
GRP_QT_ENTRY* FindGroupContainingPoint(GRP_QT_NODE* node, std::int32_t x, std::int32_t y);
// Unlinks and deletes the accepted entries (their groups are the predicate's
// business) and prunes emptied children.
void RemoveTreeEntriesIf(GRP_QT_NODE* node, const GRP_QT_PREDICATE& predicate, const lRECT* box);
// Moves out the head entry of the first node with entries (the node, then
// children 3 to 0); false when there is none.
bool PopTreeEntry(GRP_QT_NODE* node, GRP_QT_ENTRY& out);
// The entry list of the one node that has one; null for none or several.
GRP_QT_ENTRY_LIST* SoleEntryList(GRP_QT_NODE* node);
std::int32_t CountTreeEntries(const GRP_QT_NODE* node);
// Same frames and order; each group deep-copied, trees built where the source had them.
std::unique_ptr<GRP_QT_NODE> CopyTreeNode(const GRP_QT_NODE* node);
// Pointers to the set's groups: walk order with a tree, list order without.
void GetGroupPointers(GRP_QT& set, CListE<lPOLYGROUP*>& out);

// Adds the groups (the list is consumed): one inside a stored group is
// dropped, one meeting stored groups is united with them, the rest appended.
void AddGroupsUnited(GRP_QT& set, GroupListPtr& list);

} // namespace kv
