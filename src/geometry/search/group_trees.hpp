#pragma once

#include "geometry/records/poly_group.hpp"
#include "geometry/search/edge_tree.hpp"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>

namespace kv {

// A group with the edge trees of its outline and holes, built when first
// needed. It owns the group, the outline record, the hole quadtree and every
// tree node; the hole records refer to the group's own hole polygons.
struct pkPOLY_D {
    lPOLYGROUP* group = nullptr;
    std::unique_ptr<pkPOLY_PG> outline;
    std::unique_ptr<PKPOLY_QT> holes;
    std::int32_t spare = 0;

    pkPOLY_D() = default;
    // A deep copy of the group, oriented (flag 1) and built.
    explicit pkPOLY_D(const lPOLYGROUP& source);
    pkPOLY_D(const pkPOLY_D&) = delete;
    pkPOLY_D& operator=(const pkPOLY_D&) = delete;
    ~pkPOLY_D();

    // Orients the group (outline one way, holes the other, by the flag) and
    // builds, unless already built.
    void Ensure(int flag);
    // A degenerate outline frees the group and leaves none.
    void Build();
    void Free();
    // Takes the group (ownership passes), orients it with flag 1 and builds.
    void Reset(lPOLYGROUP* newGroup);
    // Exchanges groups and trees, so that built trees change hands unbuilt.
    void Swap(pkPOLY_D& other) noexcept;
    void CreateHoleTree(std::int32_t count);
    void BuildHoleTree();
    void Translate(lPOINT offset);

    bool IsBuilt() const { return outline != nullptr; }
    const lPOLY* OutlinePoly() const;
    const EDGE_TREE& OutlineTree() const;

    bool
    AnyBoundaryEdgeInBox(const lRECT& box,
                         const std::function<bool(const lPOLY*, std::int32_t, std::intptr_t)>& fn,
                         std::intptr_t context);
    void VisitPolygonsInBox(CALLBACK_ROUTINE<pkPOLY_PG>& callback, const lRECT& box);
    bool AnyPolygonInBox(std::function<bool(lPOLY*, bool)> fn, const lRECT& box);

    // Location over the outline and the holes, with the on-edge tolerance.
    bool ContainsPoint(std::int32_t x, std::int32_t y);
    bool ContainsPointD(double x, double y);
    bool ContainsPointStrictly(std::int32_t x, std::int32_t y);
    std::int32_t WindingNumberD(double x, double y);
    std::int32_t WindingNumberCountingD(double x, double y);
    std::int32_t WindingNumberNextDirD(double x, double y);
    lPOINT InteriorPoint();

    // The first point where the segment meets the boundary; the no-point
    // marker when none.
    lPOINT FirstCrossingWithSegment(lPOINT a, lPOINT b);
};

// The polygon engine's name for the same record.
using GROUP_EDGE_TREES = pkPOLY_D;

// Owning records of groups, each with its edge trees.
using GROUP_RECORD_LIST = std::list<std::unique_ptr<GROUP_EDGE_TREES>>;

// The winding number over the group, or `boundary` within the tolerance of
// an edge; LocateInOutline then tells which boundary it was.
int LocateInGroup(pkPOLY_D& group, double x, double y, int boundary);

std::uint32_t DistanceToGroupBoundary(pkPOLY_D& group, std::int32_t x, std::int32_t y);
lPOINT NearestPointOnGroupBoundary(pkPOLY_D& group, std::int32_t x, std::int32_t y);
END_PTS EdgeToGroupNearestPair(pkPOLY_D& group, const lPOLY_EDGE& edge, std::uint32_t limit);
// The pair is left in SearchBestPair.
std::uint32_t GroupToGroupDistance(pkPOLY_D& a, pkPOLY_D& b);
// Continues on whatever SearchBest and SearchBestPair hold.
void GroupToGroupSearch(pkPOLY_D& a, pkPOLY_D& b);

// Edge trees over every edge of a group (outline first, then the holes
// sorted by box) and over a list of groups, both balanced.
EdgeNodePtr BuildGroupEdgeNodes(const lPOLYGROUP& group);
EdgeNodePtr BuildGroupListEdgeNodes(const lPOLYGROUP* head);

// The boundaries of the two groups meet, or one holds the other's first vertex.
bool GroupsOverlap(const lPOLYGROUP* a, const lPOLYGROUP* b);

lPOINT FirstCrossingOfPolygonWithSegment(const lPOLY& poly, lPOINT a, lPOINT b);

} // namespace kv
