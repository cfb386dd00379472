#pragma once

#include "geometry/records/poly_record.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kv {

// Every clean-up of every traced contour makes a node per edge, so nodes
// come from a pool of their size.
struct lPOLY_EDGE_NODE {
    lPOLY_EDGE edge;
    lPOLY_EDGE_NODE* next;
    lPOLY_EDGE_NODE* prev;

    static void* operator new(std::size_t size);
    static void operator delete(void* node, std::size_t size) noexcept;
};

// A polygon as a doubly linked list of explicit edges; owns its nodes. A
// closed list's last edge ends where its first begins.
struct lPOLY_EDGE_LIST {
    lPOLY_EDGE_NODE* first = nullptr;
    lPOLY_EDGE_NODE* last = nullptr;
    std::int32_t count = 0;
    std::uint32_t open = 0;

    lPOLY_EDGE_LIST() = default;
    lPOLY_EDGE_LIST(const lPOLY_EDGE_LIST&) = delete;
    lPOLY_EDGE_LIST& operator=(const lPOLY_EDGE_LIST&) = delete;
    ~lPOLY_EDGE_LIST() { Clear(); }

    void Clear();
    // Appends a copy unless the edge is degenerate.
    void AddEdge(const lPOLY_EDGE& edge);
    void PushFront(const lPOLY_EDGE& edge);
    // At the tail when node is null.
    lPOLY_EDGE_NODE* InsertAfter(lPOLY_EDGE_NODE* node, const lPOLY_EDGE& edge);
    // Returns the node that followed.
    lPOLY_EDGE_NODE* RemoveNode(lPOLY_EDGE_NODE* node);
    // The node before it, cyclically: the tail for the head or null.
    void RemovePrevious(lPOLY_EDGE_NODE* node);
    bool PopFront(lPOLY_EDGE& out);
    bool PopBack(lPOLY_EDGE& out);
    void RemoveDegenerate();
    void UpdateOpenFlag();
    double TotalLength() const;
    void RemoveShortEdges(std::uint32_t t);
    void RemoveRetracedPairs(std::uint32_t t);

    lPOLY_EDGE_NODE* NextOf(lPOLY_EDGE_NODE* node) const {
        return node->next != nullptr ? node->next : first;
    }
    lPOLY_EDGE_NODE* PrevOf(lPOLY_EDGE_NODE* node) const {
        return node->prev != nullptr ? node->prev : last;
    }
    // Along a walk of the path: none past either end of an open list, nor the
    // node itself.
    lPOLY_EDGE_NODE* NextOnPath(lPOLY_EDGE_NODE* node) const {
        lPOLY_EDGE_NODE* next = open != 0 ? node->next : NextOf(node);
        return next == node ? nullptr : next;
    }
    lPOLY_EDGE_NODE* PrevOnPath(lPOLY_EDGE_NODE* node) const {
        lPOLY_EDGE_NODE* prev = open != 0 ? node->prev : PrevOf(node);
        return prev == node ? nullptr : prev;
    }
};

// One node per non-degenerate edge; with joinArcs, consecutive pieces of one
// arc are joined. Empty for fewer than two vertices.
void MakeEdgeList(lPOLY_EDGE_LIST& list, const lPOLY& poly, bool joinArcs);
void BuildPolyFromEdgeList(lPOLY& poly, const lPOLY_EDGE_LIST& list, bool normalise);
// Pieces of at most a quarter turn, in the edge's direction of travel.
void SplitArcEdgeAtAxisPoints(const lPOLY_EDGE& edge, lPOLY_EDGE_LIST& pieces);
void EdgeListFromPointList(lPOLY_EDGE_LIST& list, std::span<const lPOINT> points, bool open);
void EdgeListFromPointOnPath(lPOLY_EDGE_LIST& list, const lPOLY& path, std::int32_t x,
                             std::int32_t y);
lPOLY CirclePolygon(lPOINT centre, std::int32_t radius);
// Rises less than 6 above its chord.
bool IsArcNearlyFlat(const lPOLY_EDGE& arc);
bool EdgesTurnLeftAtJoint(const lPOLY_EDGE& a, const lPOLY_EDGE& b);
bool IsSmallSliver(const lPOLY& poly, std::int32_t n);

} // namespace kv
