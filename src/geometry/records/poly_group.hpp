#pragma once

#include "geometry/primitives/clist.hpp"
#include "geometry/records/poly_record.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace kv {

// Owner word of a group made by the geometry code: number -1, no flags.
inline constexpr std::int32_t kNoGroupTag = -64;

// One outline with its holes as an element of a list. The outline's own next
// link starts the chain of holes. A group owns its chain; never its next group.
struct lPOLYGROUP {
    lPOLYGROUP* next = nullptr;
    lPOLY* polys = nullptr;
    std::int32_t tag = kNoGroupTag;

    lPOLYGROUP() = default;
    // A copy of that one polygon; holes linked behind it are not copied.
    explicit lPOLYGROUP(const lPOLY& outline);
    // That one polygon taken over, its words not copied.
    explicit lPOLYGROUP(lPOLY&& outline);
    lPOLYGROUP(const lPOLYGROUP& other);
    lPOLYGROUP& operator=(const lPOLYGROUP& other);
    ~lPOLYGROUP();

    // Null or with a degenerate outline.
    static bool IsDegenerate(const lPOLYGROUP* group);

    lPOLY* PopHole();
    lPOLY* DetachHoles();
    void FreeHoles();
    // Right after the outline; a group without an outline takes it as outline.
    void AddHole(lPOLY* poly);
    bool HasArcs() const;
    lPOINT BoxCentre() const;
    // Equal chain lengths and word-for-word equal polygons.
    bool operator==(const lPOLYGROUP& other) const;
    void RemoveHolesIf(std::function<bool(const lPOLY*)> predicate);
    void RemoveDegenerateHoles();

    // On the outline or inside it, and not strictly inside a hole.
    bool ContainsPoint(std::int32_t x, std::int32_t y) const;
    // The smallest over the chain; 0xFFFFFFFF without polygons.
    std::uint32_t DistanceToBoundary(std::int32_t x, std::int32_t y) const;

    // Transforms, normalisation and clean-up of the whole chain.
    void Rotate(double degrees);
    void Transform(bool keepDirection);
    bool Normalize(std::uint32_t options, std::uint32_t mode);
    bool NormalizeDefault();
    bool Clean();
    bool IsCircle(std::int32_t* circleWords) const;
    bool IsAxisRectangle() const;
};

bool IsPolyGroupDegenerate(const lPOLYGROUP* group);
lPOLYGROUP* NewPolyGroup(lPOLY* poly);
lPOLYGROUP* NewPolyGroupSharing(const lPOLYGROUP* group);
// Frees the chain of a group with a degenerate outline, else its degenerate holes.
void PrunePolyGroup(lPOLYGROUP& group);
std::int64_t PolyGroupMemorySize(const lPOLYGROUP* group);
void TranslatePolyChain(lPOLYGROUP* group, lPOINT d);
void TranslatePolyChainBack(lPOLYGROUP* group, lPOINT d);
lPOINT InteriorPointOfPolyGroup(const lPOLYGROUP& group);

// Chains of polygons and lists of groups, given by their head pointer; null
// is the empty one.
void FreePolyChain(lPOLY* chain);
void FreePolyGroupList(lPOLYGROUP*& head);

struct POLY_CHAIN_DELETER {
    void operator()(lPOLY* chain) const { FreePolyChain(chain); }
};
struct GROUP_LIST_DELETER {
    void operator()(lPOLYGROUP* head) const { FreePolyGroupList(head); }
};
// Owning handles of a polygon chain and of a list of groups.
using PolyChainPtr = std::unique_ptr<lPOLY, POLY_CHAIN_DELETER>;
using GroupListPtr = std::unique_ptr<lPOLYGROUP, GROUP_LIST_DELETER>;

// Lends a handle's list to a function that works on a raw head, and gives
// the handle whatever head that function leaves, also when it throws:
// `RemoveDegenerateGroups(LENT_HEAD(list))`.
class LENT_HEAD {
public:
    explicit LENT_HEAD(GroupListPtr& owner) : owner_(owner), head_(owner.release()) {}
    LENT_HEAD(const LENT_HEAD&) = delete;
    LENT_HEAD& operator=(const LENT_HEAD&) = delete;
    ~LENT_HEAD() { owner_.reset(head_); }
    operator lPOLYGROUP*&() { return head_; }

private:
    GroupListPtr& owner_;
    lPOLYGROUP* head_;
};

PolyChainPtr CopyPolyChain(const lPOLY* chain);
std::int32_t PolyChainBBoxAndCount(const lPOLY* chain, lRECT& box);

GroupListPtr CopyPolyGroupList(const lPOLYGROUP* head);
// The groups of from linked after those of to.
void AppendPolyGroupList(GroupListPtr& to, GroupListPtr from);
// Deletes the records only; their polygons are left to whoever holds them.
void FreeGroupRecords(lPOLYGROUP* head);
void AssignPolyGroupListFromPoly(lPOLYGROUP*& head, const lPOLY& poly);
inline void AssignPolyGroupListFromPoly(GroupListPtr& head, const lPOLY& poly) {
    AssignPolyGroupListFromPoly(LENT_HEAD(head), poly);
}
void AssignPolyGroupListFromGroup(lPOLYGROUP*& head, const lPOLYGROUP& group);
inline void AssignPolyGroupListFromGroup(GroupListPtr& head, const lPOLYGROUP& group) {
    AssignPolyGroupListFromGroup(LENT_HEAD(head), group);
}
void AssignPolyGroupList(lPOLYGROUP*& head, const lPOLYGROUP* other);
inline void AssignPolyGroupList(GroupListPtr& head, const lPOLYGROUP* other) {
    AssignPolyGroupList(LENT_HEAD(head), other);
}
void PrependPolyGroupListCopy(lPOLYGROUP*& head, const lPOLYGROUP* other);
inline void PrependPolyGroupListCopy(GroupListPtr& head, const lPOLYGROUP* other) {
    PrependPolyGroupListCopy(LENT_HEAD(head), other);
}
void ReplacePolyGroupList(lPOLYGROUP*& head, lPOLYGROUP*& other);
inline void ReplacePolyGroupList(GroupListPtr& head, GroupListPtr& other) {
    head = std::move(other);
}
void PrependPolyGroupsFromPointerList(lPOLYGROUP*& head, const CListE<lPOLYGROUP*>& pointers);
inline void PrependPolyGroupsFromPointerList(GroupListPtr& head,
                                             const CListE<lPOLYGROUP*>& pointers) {
    PrependPolyGroupsFromPointerList(LENT_HEAD(head), pointers);
}
void AssignPolyGroupListFromPolyList(lPOLYGROUP*& head, CListE<lPOLY*>& polys);
inline void AssignPolyGroupListFromPolyList(GroupListPtr& head, CListE<lPOLY*>& polys) {
    AssignPolyGroupListFromPolyList(LENT_HEAD(head), polys);
}
void PrependPolyGroupsFromPolyList(lPOLYGROUP*& head, CListE<lPOLY*>& polys);
inline void PrependPolyGroupsFromPolyList(GroupListPtr& head, CListE<lPOLY*>& polys) {
    PrependPolyGroupsFromPolyList(LENT_HEAD(head), polys);
}
void TranslatePolyGroupList(lPOLYGROUP* head, lPOINT d);
void TranslatePolyGroupListBack(lPOLYGROUP* head, lPOINT d);

struct POLYGROUP_EXTENT {
    lRECT box;
    std::int32_t count;
};

lRECT PolyGroupListBBox(const lPOLYGROUP* head);
std::int32_t PolyGroupListBBoxAndCount(const lPOLYGROUP* head, lRECT& box);
POLYGROUP_EXTENT PolyGroupListExtent(const lPOLYGROUP* head);
std::int32_t CountPolyGroups(const lPOLYGROUP* head);
std::int32_t CountPolygonsInList(const lPOLYGROUP* head);
bool IsPolyGroupListEmpty(const lPOLYGROUP* head);
std::uint32_t PolyGroupListDistanceToBoundary(const lPOLYGROUP* head, std::int32_t x,
                                              std::int32_t y);
bool PolyGroupListContainsPoint(const lPOLYGROUP* head, lPOINT p);
lPOINT PolyGroupListReferencePoint(const lPOLYGROUP* head);
bool PolyGroupListsOverlap(const lPOLYGROUP* a, const lPOLYGROUP* b);
bool AllPolyGroupsSatisfy(const lPOLYGROUP* head, bool (*predicate)(const lPOLYGROUP*));
void RemoveDegenerateGroups(lPOLYGROUP*& head);
inline void RemoveDegenerateGroups(GroupListPtr& head) {
    RemoveDegenerateGroups(LENT_HEAD(head));
}
// Cleans every group, then drops the degenerate ones.
bool CleanPolyGroupList(lPOLYGROUP*& head);
inline bool CleanPolyGroupList(GroupListPtr& head) {
    return CleanPolyGroupList(LENT_HEAD(head));
}
void RemovePolyGroupsIf(lPOLYGROUP*& head, std::function<bool(const lPOLYGROUP*)> predicate);
inline void RemovePolyGroupsIf(GroupListPtr& head,
                               std::function<bool(const lPOLYGROUP*)> predicate) {
    RemovePolyGroupsIf(LENT_HEAD(head), std::move(predicate));
}
void RemovePolyGroupsIfWith(lPOLYGROUP*& head, bool (*predicate)(const lPOLYGROUP*, std::intptr_t),
                            std::intptr_t context);
inline void RemovePolyGroupsIfWith(GroupListPtr& head,
                                   bool (*predicate)(const lPOLYGROUP*, std::intptr_t),
                                   std::intptr_t context) {
    RemovePolyGroupsIfWith(LENT_HEAD(head), predicate, context);
}
void RemoveHolesIfInList(lPOLYGROUP* head, const std::function<bool(const lPOLY*)>& predicate);
void CentrePolyGroupListOnOrigin(lPOLYGROUP* head);

CListE<lPOLYGROUP*>* MakePolyGroupPointerList(lPOLYGROUP* head);
void AppendPolyGroupPointers(CListE<lPOLYGROUP*>& pointers, lPOLYGROUP* head);
// The pointer list then owns the groups.
void MovePolyGroupsToPointerList(CListE<lPOLYGROUP*>& pointers, lPOLYGROUP*& head);
inline void MovePolyGroupsToPointerList(CListE<lPOLYGROUP*>& pointers, GroupListPtr& head) {
    MovePolyGroupsToPointerList(pointers, LENT_HEAD(head));
}
void FreePolyGroupPointerList(CListE<lPOLYGROUP*>& pointers);
std::int32_t CountPolysInPointerList(const CListE<lPOLYGROUP*>& pointers);

// Sorts the nodes by point, x then y; the items stay in their nodes.
void SortPointList(CListE<lPOINT>& points);

// A closed integer interval; empty is lo 0x7FFFFFFF, hi 0x80000000.
struct lRANGE {
    std::int32_t lo = 0x7FFFFFFF;
    std::int32_t hi = INT32_MIN;

    lRANGE() = default;
    lRANGE(std::int32_t low, std::int32_t high) : lo(low), hi(high) {}
    // Reads "lo, hi"; fields not read stay empty.
    explicit lRANGE(const char* text);
    std::int32_t Include(std::int32_t v);
    void Intersect(const lRANGE& other);
    bool IsEmpty() const { return lo > hi; }
    friend bool operator==(const lRANGE&, const lRANGE&) = default;
};

// The outline runs in direction !flag, every hole in direction flag (1 clockwise).
int OrientPolyGroup(lPOLYGROUP* group, int flag);
void OrientPolyGroupList(lPOLYGROUP* head, int flag);
// The same after forgetting every polygon's cached direction.
int ReorientPolyGroup(lPOLYGROUP& group, int flag);
// Every polygon not yet normalised gets arc directions that agree with its
// geometry, loses repeated vertices and a closing duplicate, and is marked.
void TidyPolyGroup(lPOLYGROUP& group);

// Group and list transforms; the rotations and mirrors restore the transform
// state on every way out.
void RotatePolyGroupList(lPOLYGROUP* head, double degrees, bool adjustBox);
void RotatePolyGroupListAbout(lPOLYGROUP* head, std::int32_t cx, std::int32_t cy, double degrees);
void RotatePolyGroupQuarterTurns(lPOLYGROUP& group, int n);
void ApplyMirrorToPolyGroup(lPOLYGROUP& group);
void MirrorPolyGroup(lPOLYGROUP& group, bool negateX);
void ScalePolyGroup(lPOLYGROUP& group, double factor);
// Through the current transform; nothing at all for the identity.
void TransformPolyGroup(lPOLYGROUP& group, bool keepArcs);
void RotatePolyGroupListQuarterTurns(lPOLYGROUP* head, int n);
void MirrorPolyGroupList(lPOLYGROUP* head, bool negateX);
void TransformPolyGroupList(lPOLYGROUP*& head, bool keepArcs);
inline void TransformPolyGroupList(GroupListPtr& head, bool keepArcs) {
    TransformPolyGroupList(LENT_HEAD(head), keepArcs);
}

// Outline area less the holes', whatever their stored directions; 0 for a
// degenerate group, the box area for an open outline.
double PolyGroupArea(const lPOLYGROUP* group);
double PolyGroupListArea(const lPOLYGROUP* head);
// Keeps the first group of largest positive area; none left when no group has area.
void KeepLargestPolyGroup(lPOLYGROUP*& head);
inline void KeepLargestPolyGroup(GroupListPtr& head) {
    KeepLargestPolyGroup(LENT_HEAD(head));
}
// Keeps the first group of smallest area.
void KeepSmallestPolyGroup(lPOLYGROUP*& head);
inline void KeepSmallestPolyGroup(GroupListPtr& head) {
    KeepSmallestPolyGroup(LENT_HEAD(head));
}
// Unlinks the first group of largest positive area (a lone group whatever its
// area); null when there is none.
lPOLYGROUP* DetachLargestPolyGroup(lPOLYGROUP*& head);
inline GroupListPtr DetachLargestPolyGroup(GroupListPtr& head) {
    return GroupListPtr(DetachLargestPolyGroup(LENT_HEAD(head)));
}
// Unlinks the first group; null for an empty list.
inline GroupListPtr PopFrontGroup(GroupListPtr& head) {
    GroupListPtr first = std::move(head);
    if (first != nullptr) {
        head.reset(std::exchange(first->next, nullptr));
    }
    return first;
}
double PolyGroupPerimeter(const lPOLYGROUP* group);
double PolyGroupListPerimeter(const lPOLYGROUP* head);
// The group's area is within 5% of the circle that fits the box of other's
// outline (of the group's own when other is null).
bool IsPolyGroupRound(const lPOLYGROUP* group, const lPOLYGROUP* other);

} // namespace kv
