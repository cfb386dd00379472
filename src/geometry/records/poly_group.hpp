#pragma once

#include "geometry/primitives/clist.hpp"
#include "geometry/records/poly_record.hpp"

#include <cstdint>
#include <functional>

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

void FreePolyChain(lPOLY* chain);
lPOLY* CopyPolyChain(const lPOLY* chain);
std::int32_t PolyChainBBoxAndCount(const lPOLY* chain, lRECT& box);

// Lists of groups, given by their head pointer; null is the empty list.
void FreePolyGroupList(lPOLYGROUP*& head);
lPOLYGROUP* CopyPolyGroupList(const lPOLYGROUP* head);
// Deletes the records only; their polygons are left to whoever holds them.
void FreeGroupRecords(lPOLYGROUP* head);
void AssignPolyGroupListFromPoly(lPOLYGROUP*& head, const lPOLY& poly);
void AssignPolyGroupListFromGroup(lPOLYGROUP*& head, const lPOLYGROUP& group);
void AssignPolyGroupList(lPOLYGROUP*& head, const lPOLYGROUP* other);
void PrependPolyGroupListCopy(lPOLYGROUP*& head, const lPOLYGROUP* other);
void ReplacePolyGroupList(lPOLYGROUP*& head, lPOLYGROUP*& other);
void PrependPolyGroupsFromPointerList(lPOLYGROUP*& head, const CListE<lPOLYGROUP*>& pointers);
void AssignPolyGroupListFromPolyList(lPOLYGROUP*& head, CListE<lPOLY*>& polys);
void PrependPolyGroupsFromPolyList(lPOLYGROUP*& head, CListE<lPOLY*>& polys);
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
// Cleans every group, then drops the degenerate ones.
bool CleanPolyGroupList(lPOLYGROUP*& head);
void RemovePolyGroupsIf(lPOLYGROUP*& head, std::function<bool(const lPOLYGROUP*)> predicate);
void RemovePolyGroupsIfWith(lPOLYGROUP*& head, bool (*predicate)(const lPOLYGROUP*, std::intptr_t),
                            std::intptr_t context);
void RemoveHolesIfInList(lPOLYGROUP* head, const std::function<bool(const lPOLY*)>& predicate);
void CentrePolyGroupListOnOrigin(lPOLYGROUP* head);

CListE<lPOLYGROUP*>* MakePolyGroupPointerList(lPOLYGROUP* head);
void AppendPolyGroupPointers(CListE<lPOLYGROUP*>& pointers, lPOLYGROUP* head);
// The pointer list then owns the groups.
void MovePolyGroupsToPointerList(CListE<lPOLYGROUP*>& pointers, lPOLYGROUP*& head);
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

// Outline area less the holes', whatever their stored directions; 0 for a
// degenerate group, the box area for an open outline.
double PolyGroupArea(const lPOLYGROUP* group);
double PolyGroupListArea(const lPOLYGROUP* head);
// Keeps the first group of largest positive area; none left when no group has area.
void KeepLargestPolyGroup(lPOLYGROUP*& head);
// Keeps the first group of smallest area.
void KeepSmallestPolyGroup(lPOLYGROUP*& head);
// Unlinks the first group of largest positive area (a lone group whatever its
// area); null when there is none.
lPOLYGROUP* DetachLargestPolyGroup(lPOLYGROUP*& head);
double PolyGroupPerimeter(const lPOLYGROUP* group);
// The group's area is within 5% of the circle that fits the box of other's
// outline (of the group's own when other is null).
bool IsPolyGroupRound(const lPOLYGROUP* group, const lPOLYGROUP* other);

} // namespace kv
