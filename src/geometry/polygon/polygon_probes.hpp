#pragma once

#include "geometry/polygon/pair_classification.hpp"
#include "geometry/search/pickers.hpp"

#include <cstdint>
#include <vector>

namespace kv {

// Self-intersection: mode 0 reports every improper contact, mode 1 tolerates
// contacts at vertices, mode 2 reports only edges crossing inside both. The
// point goes to FoundPoint.
bool FindSelfIntersection(const EDGE_TREE_NODE* a, const EDGE_TREE_NODE* b);
bool PolySelfIntersects(const lPOLY& poly, std::uint8_t mode);
bool GroupSelfIntersects(const lPOLYGROUP& group, std::uint8_t mode);
bool AnyListGroupSelfIntersects(const lPOLYGROUP* head, std::uint8_t mode);
// The answers of PolySelfIntersects and AnyListGroupSelfIntersects in mode 0
// at half the cost, each pair of edges tried once; no point is reported.
bool PolyTouchesItself(const lPOLY& poly);
bool AnyListGroupTouchesItself(const lPOLYGROUP* head);

// Segments and boxes against a polygon, a group's chain or a list of groups.
bool SegmentCrossesPoly(const lPOLY& poly, const END_PTS& segment);
bool SegmentTouchesPoly(const lPOLY& poly, const END_PTS& segment);
bool SegmentTouchesGroup(const lPOLYGROUP& group, const END_PTS& segment);
bool SegmentTouchesGroupList(const lPOLYGROUP* head, const END_PTS& segment);
bool RectTouchesPolyEdges(const lRECT& box, const lPOLY& poly);
bool RectTouchesGroupEdges(const lRECT& box, const lPOLYGROUP& group);
bool SegmentInsidePoly(const EDGE_TREE& tree, const END_PTS& segment);
bool SegmentInsideGroup(GROUP_EDGE_TREES& group, const END_PTS& segment);

// Two polygons or groups.
bool PolyContainsPolyCopy(const lPOLY& a, const lPOLY& b);
// b lies inside a (touching allowed); never for the same object.
bool PolygonInsidePolygon(const lPOLY& a, const lPOLY& b);
// The two share area: their edges cross, one lies inside the other, or they
// coincide. Touching from outside is no overlap.
bool PolygonsOverlap(const lPOLY& a, const lPOLY& b);
bool PolysCross(const lPOLY& a, const lPOLY& b);
bool PolysShareArea(const lPOLY& a, const lPOLY& b);
bool GroupsApart(const lPOLYGROUP& a, const lPOLYGROUP& b);
bool GroupsTouchOrOverlap(const lPOLYGROUP& a, const lPOLYGROUP& b);
bool GroupRecordsApart(GROUP_EDGE_TREES* a, GROUP_EDGE_TREES* b);
bool PolyInsidePoly(const EDGE_TREE& container, const EDGE_TREE& b, std::int32_t samples);
bool PolyInsideRing(const lPOLY& poly, const EDGE_TREE* inner, const EDGE_TREE& outer);
bool PolyMatchesGroup(const lPOLY& a, std::uint32_t tolerance, GROUP_EDGE_TREES* b, lPOINT& out);
bool GroupChainsMatch(const lPOLYGROUP& a, std::uint32_t tolerance, const lPOLYGROUP& b);
pkPOLY_PG* FindCoincidingEntry(PKPOLY_QT& tree, const pkPOLY_PG& p, std::uint32_t tolerance);
pkPOLY_D* FindCoincidingEntry(pkPOLY_D_QT& tree, const pkPOLY_PG& p, std::uint32_t tolerance);

// Points, distances and cuts.
bool PointNearPoly(const EDGE_TREE& tree, lPOINT p, std::uint32_t distance);
// Without anyPoint, a point at one of the probe's own ends is passed over.
lPOINT FirstEdgePointOnTree(const EDGE_TREE& tree, const lPOLY_EDGE& probe, bool anyPoint);
// Sorted by x, then y, each point once. The segment goes through the point
// transform first.
std::vector<lPOINT> SegmentPolyIntersections(const EDGE_TREE& tree, END_PTS segment);
std::vector<lPOINT> SegmentIntersectionsRaw(const lPOLY& poly, const END_PTS& segment);
// Where the whole line through the segment meets the outlines and holes of the
// list's groups; sorted by x, then y, each point once.
std::vector<lPOINT> LineGroupListIntersections(const lPOLYGROUP* head, const END_PTS& line);
std::vector<lPOINT> EdgeGroupIntersections(GROUP_EDGE_TREES& group, const lPOLY_EDGE& probe);
bool SegmentMeetsGroup(GROUP_EDGE_TREES& group, const END_PTS& segment);
bool PointIsSharedEnd(lPOINT p, const END_PTS& a, const END_PTS& b);

struct FITTED_CIRCLE {
    lPOINT centre = kNoPoint;
    std::int32_t diameter = 0;
};
// The circle about the box centre when the polygon lies within 2 max(t, 3)
// of it either way; otherwise the centre is the no-point marker.
bool FitCircleToPolygon(const lPOLY& poly, std::int32_t tolerance, FITTED_CIRCLE& out);

// Box quadtrees of group records.
void GroupTreeFromListHead(pkPOLY_D_QT& tree, const lPOLYGROUP* head);
// The tree takes the records over; their trees are ensured.
void GroupTreeFromRecords(pkPOLY_D_QT& tree, GROUP_RECORD_LIST records);
void GroupTreeInsert(pkPOLY_D_QT& tree, pkPOLY_D* record);
// Frees the list's groups, then moves every entry's group onto it.
void GroupTreeToList(pkPOLY_D_QT& tree, lPOLYGROUP*& head);
inline void GroupTreeToList(pkPOLY_D_QT& tree, GroupListPtr& head) {
    GroupTreeToList(tree, LENT_HEAD(head));
}
void FreeGroupTree(pkPOLY_D_QT& tree);

} // namespace kv
