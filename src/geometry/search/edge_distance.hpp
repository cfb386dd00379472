#pragma once

#include "geometry/primitives/rect.hpp"
#include "geometry/search/edge_tree.hpp"

#include <cstdint>
#include <functional>

namespace kv {

// The running best of the point and group searches. Callers in other
// subsystems read them after a search. One set per thread; no search may start
// another one that uses these words from inside its callbacks.
struct SEARCH_WORDS {
    lPOINT point{0, 0};
    std::uint32_t best = 0xFFFFFFFF;
    END_PTS bestPair{kNoPoint, kNoPoint};
};

SEARCH_WORDS& SearchWords();
std::uint32_t SearchBest();
const END_PTS& SearchBestPair();
// |x - query x| + |y - query y|, in unsigned arithmetic.
std::uint32_t SearchPointManhattan(const lPOINT& p);

inline constexpr END_PTS kNoPair{kNoPoint, kNoPoint};

// The rounded length of a pair; 0xFFFFFFFF for no pair.
std::uint32_t SegmentLengthRounded(const END_PTS& pair);
// The rounded length of the gap between two boxes.
std::uint32_t GapDistance(const lRECT& a, const lRECT& b);

// Nearest pairs of two edges. Each leaves the pair in LastPair; those with an
// arc leave the segment frame of their last step installed. Two segments are
// measured exactly and alike in either order.
END_PTS EdgeToEdgeNearestPoints(const lPOLY_EDGE& e1, const lPOLY_EDGE& e2);
std::uint32_t SegmentPairDistance(const END_PTS& s1, const END_PTS& s2);
std::uint32_t SegmentToSegmentDistance(const END_PTS& s1, const END_PTS& s2);
void SegmentToArcNearestPoints(const END_PTS& segment, const lARC& arc);
void ArcToArcNearestPoints(const lARC& a1, const lARC& a2);
std::uint32_t PointToArcNearestPair(lPOINT p, const lARC& arc);
std::uint32_t EdgeToRectDistance(const lRECT& box, const lPOLY_EDGE& edge);

// A pair and its length, for the tree-against-tree searches.
struct PAIR_CONTEXT {
    END_PTS pair = kNoPair;
    std::uint32_t best = 0xFFFFFFFF;
};

END_PTS EdgeTreesNearestPair(const EDGE_TREE& a, const EDGE_TREE& b);
// Continues from SearchBestPair and SearchBest, which take the result.
void EdgeTreeNearestPairGlobal(const EDGE_TREE_NODE* a, const EDGE_TREE_NODE* b);
void EdgeTreeNearestPair(PAIR_CONTEXT& context, const EDGE_TREE_NODE* a, const EDGE_TREE_NODE* b);
void EdgeToTreeNearestPair(PAIR_CONTEXT& context, const lPOLY_EDGE& edge,
                           const EDGE_TREE_NODE* node);
std::uint32_t PolyToPolyDistance(const lPOLY& p1, const lPOLY& p2);
// The largest distance from a point of the boundary to the box outline.
std::uint32_t PolyToBoxOutlineDistance(const lPOLY& poly);

// The point search on the search words: SearchBest and SearchBestPair are
// lowered by the tree's edges.
void EdgeTreePointSearch(const EDGE_TREE_NODE* node);
void HoleTreePointWalk(const QT1P_NODE<pkPOLY_PG>* node);
// The boundary point nearest to (x, y) (the pair's other point).
lPOINT PairPointOtherThan(const END_PTS& pair, std::int32_t x, std::int32_t y);

// Over an outline tree and its holes, with the search words.
std::uint32_t OutlineAndHolesDistance(const EDGE_TREE& outline, const PKPOLY_QT* holes,
                                      std::int32_t x, std::int32_t y);
END_PTS EdgeToOutlineAndHolesNearestPair(const EDGE_TREE& outline, const PKPOLY_QT* holes,
                                         const lPOLY_EDGE& edge, std::uint32_t limit);

// The closest facing pair of edges of one polygon that are not neighbours,
// whose gap is outside the polygon and at least 5 units clear of it.
END_PTS ClosestNonAdjacentPair(const pkPOLY_PG& record, std::uint32_t limit);

// Leaves nearer to the point than *best, until the function returns true.
using NearPointFn = std::function<bool(const lpEDGE_PTR&, std::uint32_t*, const lPOINT*)>;
bool VisitNearPoint(const EDGE_TREE& tree, const NearPointFn& fn, std::uint32_t* best,
                    const lPOINT* point);

// Spacing walks: the functor gets every pair of edges whose boxes lie within
// the limit of each other.
using SpacingFn = std::function<void(const lpEDGE_PTR&, const lpEDGE_PTR&)>;
void EdgeTreePairSpacingWalk(const EDGE_TREE_NODE* a, const EDGE_TREE_NODE* b, std::uint32_t limit,
                             const SpacingFn& fn);
void EdgeTreeSelfSpacingWalk(const EDGE_TREE_NODE* x, const EDGE_TREE_NODE* y, std::uint32_t limit,
                             const SpacingFn& fn);

struct SPACING_BETWEEN_POLYGONS {
    static void Measure(const pkPOLY_PG& a, const pkPOLY_PG& b, std::uint32_t limit,
                        const SpacingFn& fn);
};
void SelfSpacingWalk(const pkPOLY_PG& record, std::uint32_t limit, const SpacingFn& fn);

} // namespace kv
