#pragma once

#include "geometry/records/poly_record.hpp"
#include "geometry/search/picker_bases.hpp"
#include "geometry/search/quadtree.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kv {

// The handle of one edge: its polygon and the word index of its first vertex.
struct lPOLYGROUP;

struct lpEDGE_PTR {
    const lPOLY* poly = nullptr;
    std::int32_t index = 0;

    lPOLY_EDGE GetEdge() const { return poly->GetEdge(index); }
    lPOLY_EDGE GetEdgeUnnormalized() const { return poly->GetEdgeUnnormalized(index); }
};

// A node of a binary box tree over edges. A leaf holds an edge and the box of
// its two end points (an arc's bulge is not in it); an inner node the union
// of its children's boxes. A layer union builds and drops trees by the
// million nodes, so nodes come from a pool of their size.
struct EDGE_TREE_NODE {
    std::unique_ptr<EDGE_TREE_NODE> left;
    std::unique_ptr<EDGE_TREE_NODE> right;
    lRECT box = kEmptyRect;
    lpEDGE_PTR edge;

    bool IsLeaf() const { return edge.poly != nullptr; }

    static void* operator new(std::size_t size);
    static void operator delete(void* node, std::size_t size) noexcept;
};

using EdgeNodePtr = std::unique_ptr<EDGE_TREE_NODE>;

// Edge tree nodes made on this thread so far: pooled nodes are not heap
// allocations, so this is how the cost of building trees is counted.
std::uint64_t EdgeNodesMadeOnThisThread();

EdgeNodePtr MakeEdgeLeaf(const lpEDGE_PTR& edge);
// A new inner node over the two; either may be null.
EdgeNodePtr MergeEdgeNodes(EdgeNodePtr first, EdgeNodePtr second);
void DeleteSubtrees(EDGE_TREE_NODE& node);
void TranslateEdgeTree(EDGE_TREE_NODE* node, lPOINT offset);

// The edge tree of a polygon, balanced by position along the boundary. It
// refers to the polygon's words by index, so it is valid only while they are
// not edited. A polygon without edges gives an empty tree.
class EDGE_TREE {
public:
    EdgeNodePtr root;

    EDGE_TREE() = default;
    explicit EDGE_TREE(const lPOLY& poly);
    explicit EDGE_TREE(EdgeNodePtr node) : root(std::move(node)) {}
    // Every edge of a group: the outline's tree, then the holes' trees.
    explicit EDGE_TREE(const lPOLYGROUP& group);
    // Every group of a list, balanced over the groups in list order.
    explicit EDGE_TREE(const lPOLYGROUP* head);

    // Builds into an empty tree.
    void Assign(const lPOLY& poly);
    void Rebuild(const lPOLY& poly);
    bool IsEmpty() const { return root == nullptr; }
    EDGE_TREE_NODE* Root() const { return root.get(); }
    EdgeNodePtr Release() { return std::move(root); }

    lPOINT FirstBoundaryPoint() const;
    void ForEachEdge(const std::function<void(const EDGE_TREE_NODE&, std::intptr_t)>& fn,
                     std::intptr_t context) const;
    // False at the first false; true for an empty tree.
    bool AllEdges(const std::function<bool(const lPOLY*, std::int32_t, std::intptr_t)>& fn,
                  std::intptr_t context) const;

    // Point location with the on-edge tolerance; the root box is tested first.
    bool ContainsPoint(std::int32_t x, std::int32_t y) const;
    bool ContainsPointD(double x, double y) const;
    bool ContainsPointStrictlyD(double x, double y) const;
    std::int32_t WindingNumber(std::int32_t x, std::int32_t y) const;
    std::int32_t WindingNumberD(double x, double y) const;
    std::int32_t WindingNumberNextDirD(double x, double y) const;
    // The leaves whose boxes meet the box, first child first; true at the first true.
    bool AnyEdgeInBox(const lRECT& box,
                      const std::function<bool(const lPOLY*, std::int32_t, std::intptr_t)>& fn,
                      std::intptr_t context) const;
    // An edge of the same kind whose ends (and an arc's midpoint) match within the tolerance.
    bool FindMatchingEdge(std::int32_t tolerance, const lPOLY_EDGE& edge) const;

    // Point searches on the thread's search words; each saves and
    // restores the transform state.
    lPOINT NearestBoundaryPoint(std::int32_t x, std::int32_t y) const;
    END_PTS NearestPair(std::int32_t x, std::int32_t y) const;
    std::uint32_t DistanceToPoint(std::int32_t x, std::int32_t y) const;
};

EdgeNodePtr BuildPolyEdgeNodes(const lPOLY& poly);
// Balanced over the subtrees in order, each one a leaf of this level.
EdgeNodePtr BalancedOverSubtrees(std::vector<EdgeNodePtr>& subtrees);

// A polygon with its edge tree; the polygon is not owned.
struct pkPOLY_PG {
    EDGE_TREE tree;
    lPOLY* poly = nullptr;

    pkPOLY_PG() = default;
    explicit pkPOLY_PG(lPOLY* polygon) : tree(*polygon), poly(polygon) {}
    pkPOLY_PG(EDGE_TREE&& edgeTree, lPOLY* polygon) : tree(std::move(edgeTree)), poly(polygon) {}
};

// Deletes the tree and the polygon.
void FreePkPolyWithPolygon(pkPOLY_PG& record);

// A box quadtree of polygons with their edge trees. Items refer to polygons
// owned elsewhere unless the tree was filled from copies (FromPolyList), in
// which case it frees them.
class PKPOLY_QT : public QT1P<pkPOLY_PG> {
public:
    // The item a picking removal stands at; walks leave the tree unwritten,
    // so that threads may walk one tree together.
    BBNODE<pkPOLY_PG>* current = nullptr;
    lPOINT parameter{0, 0};

    PKPOLY_QT() = default;
    PKPOLY_QT(const PKPOLY_QT&) = delete;
    PKPOLY_QT& operator=(const PKPOLY_QT&) = delete;
    ~PKPOLY_QT();

    void DeleteNodes();
    // Copies of the polygons, owned by the tree.
    void FromPolyList(const std::vector<const lPOLY*>& polys);
    void FromGroupChain(const lPOLY* chain);
    void FreeAll();
    void DeleteItemTrees();
    // By `parameter`: polygons and their trees; the quadtree's boxes stay.
    void Translate();
    void VisitInBox(const lRECT& box, CALLBACK_ROUTINE<pkPOLY_PG>& callback);
    // True at the first item whose box meets the box and fn answers true for.
    bool AnyInBox(const lRECT& box, const std::function<bool(pkPOLY_PG&)>& fn);
    pkPOLY_PG* SmallestContaining(std::int32_t x, std::int32_t y);
    pkPOLY_PG* FindContaining(std::int32_t x, std::int32_t y);

private:
    bool ownsPolygons_ = false;

    void ForAllItems(const std::function<void(BBNODE<pkPOLY_PG>&)>& fn);
};

} // namespace kv
