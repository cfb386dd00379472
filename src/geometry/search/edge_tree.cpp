/*
 * Builds binary box trees over polygon edges and keeps sets of polygons, each with its own edge
 * tree, in a quadtree. A leaf refers to one edge by polygon pointer and vertex index, and an inner
 * node holds the union of its children's boxes. Because leaves point into the polygon, it has to
 * outlive its tree and stay at the same address. The polygon set copies what it is given, builds a
 * tree on each copy, and answers box and point queries by filtering on boxes first.
 */
#include "geometry/search/edge_tree.hpp"

#include "foundation/containers/fixed_size_pool.hpp"
#include "geometry/records/vertex_index.hpp"
#include "geometry/search/pickers.hpp"
#include "geometry/search/point_location.hpp"

#include <cassert>

namespace kv {

namespace {

// One counter per thread, so it needs no locking; it only grows, and deleting nodes does not lower
// it.
constinit thread_local std::uint64_t g_edgeNodesMade = 0;

} // namespace

std::uint64_t EdgeNodesMadeOnThisThread() {
    return g_edgeNodesMade;
}

void* EDGE_TREE_NODE::operator new(std::size_t size) {
    ++g_edgeNodesMade;
    return NewPooled<EDGE_TREE_NODE>(size);
}

void EDGE_TREE_NODE::operator delete(void* node, std::size_t size) noexcept {
    DeletePooled<EDGE_TREE_NODE>(node, size);
}

// The box spans the edge's two end points. It is a cached copy, so moving the polygon means moving
// the tree too.
EdgeNodePtr MakeEdgeLeaf(const lpEDGE_PTR& edge) {
    auto leaf = std::make_unique<EDGE_TREE_NODE>();
    leaf->edge = edge;
    const std::int32_t next = edge.poly->NextVertex(edge.index);
    leaf->box = lRECT::FromCorners({edge.poly->PointOf(edge.index), edge.poly->PointOf(next)});
    return leaf;
}

// Either child may be null: the node then takes the other child's box, and with two nulls it keeps
// its default box. The boxes are read before the children are moved in.
EdgeNodePtr MergeEdgeNodes(EdgeNodePtr first, EdgeNodePtr second) {
    auto node = std::make_unique<EDGE_TREE_NODE>();
    if (first && second) {
        node->box = lRECT::Union(first->box, second->box);
    } else if (first || second) {
        node->box = (first ? first : second)->box;
    }
    node->left = std::move(first);
    node->right = std::move(second);
    return node;
}

void DeleteSubtrees(EDGE_TREE_NODE& node) {
    node.right.reset();
    node.left.reset();
}

// Recurses into left children and loops along right ones. Only boxes change; the polygon's own
// points are shifted separately by the caller.
void TranslateEdgeTree(EDGE_TREE_NODE* node, lPOINT offset) {
    while (node != nullptr) {
        node->box = node->box.Translated(offset);
        TranslateEdgeTree(node->left.get(), offset);
        node = node->right.get();
    }
}

namespace {

// Second half first, then the first half: the build order of the nodes.
template <typename Leaf>
EdgeNodePtr BuildRange(std::size_t lo, std::size_t hi, const Leaf& leaf) {
    // Both bounds are inclusive, so the caller must rule out an empty range. For 0 to 4, mid is 2:
    // the second half is 3 to 4 and the first 0 to 2.
    if (lo == hi) {
        return leaf(lo);
    }
    const std::size_t mid = (lo + hi) / 2;
    // Two separate statements fix the build order; as arguments of one call, the halves could be
    // built in either order.
    EdgeNodePtr second = BuildRange(mid + 1, hi, leaf);
    EdgeNodePtr first = BuildRange(lo, mid, leaf);
    return MergeEdgeNodes(std::move(first), std::move(second));
}

} // namespace

EdgeNodePtr BuildPolyEdgeNodes(const lPOLY& poly) {
    if (poly.words == nullptr || poly.count < 1) {
        return nullptr;
    }
    // An open chain has no closing edge: 4 points give 3 edges when open and 4 when closed. A
    // single open point gives 0 and therefore no tree.
    const std::int32_t edges = poly.IsOpen() ? poly.count - 1 : poly.count;
    if (edges < 1) {
        return nullptr;
    }
    const VERTEX_INDEX index(poly);
    return BuildRange(0, static_cast<std::size_t>(edges - 1), [&](std::size_t i) {
        return MakeEdgeLeaf({&poly, index.idx[i]});
    });
}

EdgeNodePtr BalancedOverSubtrees(std::vector<EdgeNodePtr>& subtrees) {
    if (subtrees.empty()) {
        return nullptr;
    }
    // Moves every subtree out, leaving the caller's vector at its old size but filled with null
    // pointers.
    return BuildRange(0, subtrees.size() - 1,
                      [&](std::size_t i) { return std::move(subtrees[i]); });
}

EDGE_TREE::EDGE_TREE(const lPOLY& poly) : root(BuildPolyEdgeNodes(poly)) {}

void EDGE_TREE::Assign(const lPOLY& poly) {
    assert(root == nullptr);
    root = BuildPolyEdgeNodes(poly);
}

void EDGE_TREE::Rebuild(const lPOLY& poly) {
    // The old nodes are released before the new ones are made, so the two trees never exist
    // together.
    root.reset();
    root = BuildPolyEdgeNodes(poly);
}

lPOINT EDGE_TREE::FirstBoundaryPoint() const {
    const EDGE_TREE_NODE* node = root.get();
    if (node == nullptr) {
        return kNoPoint;
    }
    while (!node->IsLeaf()) {
        node = node->left ? node->left.get() : node->right.get();
    }
    // Gives the end point of the leftmost edge, not its start.
    return node->edge.poly->EdgeEndPoints(node->edge.index).end;
}

namespace {

void VisitLeaves(const EDGE_TREE_NODE* node,
                 const std::function<void(const EDGE_TREE_NODE&, std::intptr_t)>& fn,
                 std::intptr_t context) {
    while (node != nullptr) {
        if (node->IsLeaf()) {
            fn(*node, context);
            return;
        }
        VisitLeaves(node->left.get(), fn, context);
        node = node->right.get();
    }
}

bool AllLeaves(const EDGE_TREE_NODE* node,
               const std::function<bool(const lPOLY*, std::int32_t, std::intptr_t)>& fn,
               std::intptr_t context) {
    while (node != nullptr) {
        if (node->IsLeaf()) {
            // The loop has followed right children to this leaf, so its answer settles the whole
            // subtree. A null tree counts as true.
            return fn(node->edge.poly, node->edge.index, context);
        }
        if (!AllLeaves(node->left.get(), fn, context)) {
            return false;
        }
        node = node->right.get();
    }
    return true;
}

} // namespace

void EDGE_TREE::ForEachEdge(const std::function<void(const EDGE_TREE_NODE&, std::intptr_t)>& fn,
                            std::intptr_t context) const {
    VisitLeaves(root.get(), fn, context);
}

bool EDGE_TREE::AllEdges(const std::function<bool(const lPOLY*, std::int32_t, std::intptr_t)>& fn,
                         std::intptr_t context) const {
    return AllLeaves(root.get(), fn, context);
}

void FreePkPolyWithPolygon(pkPOLY_PG& record) {
    // The tree goes first because its leaves point into the polygon. Nulling the pointer
    // afterwards makes a second call on the same record harmless.
    record.tree.root.reset();
    delete record.poly;
    record.poly = nullptr;
}

PKPOLY_QT::~PKPOLY_QT() {
    if (ownsPolygons_) {
        FreeAll();
    }
}

void PKPOLY_QT::DeleteNodes() {
    Clear();
}

void PKPOLY_QT::ForAllItems(const std::function<void(BBNODE<pkPOLY_PG>&)>& fn) {
    // The items are gathered before the first call, so the callback may change an item's contents
    // but must not remove items.
    std::list<BBNODE<pkPOLY_PG>*> items;
    if (root) {
        root->CollectItems(items);
    }
    for (BBNODE<pkPOLY_PG>* item : items) {
        fn(*item);
    }
}

void PKPOLY_QT::FreeAll() {
    // The records live inside the quadtree nodes, so their polygons must be freed before the nodes
    // are.
    ForAllItems([](BBNODE<pkPOLY_PG>& item) { FreePkPolyWithPolygon(item.item); });
    DeleteNodes();
    ownsPolygons_ = false;
}

// Owned polygons are freed before the copying starts, so the list must not contain polygons of
// this set.
void PKPOLY_QT::FromPolyList(const std::vector<const lPOLY*>& polys) {
    if (ownsPolygons_) {
        FreeAll();
    }
    DeleteNodes();
    if (polys.empty()) {
        return;
    }
    lRECT all = kEmptyRect;
    for (const lPOLY* p : polys) {
        all.Include(p->box);
    }
    Reset(all, static_cast<std::int64_t>(polys.size()));
    // Set before the first insertion, so that if a later copy throws, the polygons already
    // inserted are still freed by the destructor.
    ownsPolygons_ = true;
    for (const lPOLY* p : polys) {
        auto copy = std::make_unique<lPOLY>(*p);
        const lRECT box = copy->box;
        // Built on the heap copy, whose address stays the same when the record takes over the
        // pointer, so the leaves remain valid.
        EDGE_TREE tree(*copy);
        InsertBoxed(pkPOLY_PG(std::move(tree), copy.release()), box);
    }
}

void PKPOLY_QT::FromGroupChain(const lPOLY* chain) {
    std::vector<const lPOLY*> polys;
    for (const lPOLY* p = chain; p != nullptr; p = p->next) {
        polys.push_back(p);
    }
    FromPolyList(polys);
}

void PKPOLY_QT::DeleteItemTrees() {
    ForAllItems([](BBNODE<pkPOLY_PG>& item) { item.item.tree.root.reset(); });
}

void PKPOLY_QT::Translate() {
    const lPOINT offset = parameter;
    ForAllItems([offset](BBNODE<pkPOLY_PG>& item) {
        item.item.poly->Translate(offset);
        TranslateEdgeTree(item.item.tree.Root(), offset);
    });
}

void PKPOLY_QT::VisitInBox(const lRECT& box, CALLBACK_ROUTINE<pkPOLY_PG>& callback) {
    if (!root) {
        return;
    }
    auto visit = [&](BBNODE<pkPOLY_PG>& item) {
        callback(&item.item);
        return false;
    };
    VisitItemsInBox(root.get(), box, visit);
}

bool PKPOLY_QT::AnyInBox(const lRECT& box, const std::function<bool(pkPOLY_PG&)>& fn) {
    // Checked before the root, so an empty function throws even when the set has no items.
    if (!fn) {
        throw std::bad_function_call();
    }
    if (!root) {
        return false;
    }
    auto visit = [&](BBNODE<pkPOLY_PG>& item) { return fn(item.item); };
    return VisitItemsInBox(root.get(), box, visit);
}

pkPOLY_PG* PKPOLY_QT::SmallestContaining(std::int32_t x, std::int32_t y) {
    SMALLEST_CONTAINING picker(x, y);
    // A box of zero size at the point picks out the candidates.
    VisitInBox({x, y, x, y}, picker);
    return picker.best;
}

pkPOLY_PG* PKPOLY_QT::FindContaining(std::int32_t x, std::int32_t y) {
    pkPOLY_PG* found = nullptr;
    AnyInBox({x, y, x, y}, [&](pkPOLY_PG& hole) {
        // A box hit only makes a hole a candidate; its edge tree decides. The first match ends the
        // walk, and null means that none contains the point.
        if (hole.tree.ContainsPoint(x, y)) {
            found = &hole;
            return true;
        }
        return false;
    });
    return found;
}

} // namespace kv
