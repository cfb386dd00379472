#pragma once

#include "geometry/primitives/clist.hpp"
#include "geometry/search/edge_tree.hpp"

#include <cstdint>

namespace kv {

// Keeps the containing item of the smallest box area; an equal area keeps
// the earlier one.
class SMALLEST_CONTAINING : public CALLBACK_ROUTINE<pkPOLY_PG> {
public:
    std::int32_t x;
    std::int32_t y;
    pkPOLY_PG* best = nullptr;

    SMALLEST_CONTAINING(std::int32_t px, std::int32_t py) : x(px), y(py) {}
    bool operator()(pkPOLY_PG* item) override;
};

// The first point where the segment meets an edge of the tree, the no-point
// marker when none; without includeEnds a meeting at one of the segment's own
// ends does not count.
lPOINT FirstCrossingWithSegment(const EDGE_TREE& tree, const END_PTS& segment, bool includeEnds);

struct pkPOLY_D;
struct lPOLYGROUP;

// A box quadtree of groups with their trees, each stored with its outline's
// box. The groups are owned by whoever filled the tree.
class pkPOLY_D_QT : public QT1P<pkPOLY_D*> {
public:
    using NODE = QT1P_NODE<pkPOLY_D*>;
    using ITEM = BBNODE<pkPOLY_D*>;

    ITEM* current = nullptr;
    // The list head TakeGroupCallback pushes onto.
    lPOLYGROUP** targetList = nullptr;

    // Every group holding the point moves to the end of the list.
    void MoveContaining(std::int32_t x, std::int32_t y, CListE<pkPOLY_D*>& target);
    pkPOLY_D* FindContaining(std::int32_t x, std::int32_t y);
    // The group whose boundary is nearest; distance 0xFFFFFFFF and null when none.
    pkPOLY_D* Closest(std::int32_t x, std::int32_t y, std::uint32_t& distance);

    bool VisitUntil(NODE* node, ELEMENT_PICKER_FRAME<pkPOLY_D*>& picker);
    void PickAndRemove(NODE* node, ELEMENT_PICKER_FRAME<pkPOLY_D*>& picker);
    bool Remove(pkPOLY_D* item, const lRECT& box);
    // Every item in turn; true stops.
    bool VisitAll(const std::function<bool(pkPOLY_D_QT&)>& fn);

    static bool FreeItemCallback(pkPOLY_D_QT& tree);
    static bool TakeGroupCallback(pkPOLY_D_QT& tree);
};

class CONTAINING_POINT : public ELEMENT_PICKER_FRAME<pkPOLY_D*> {
public:
    std::int32_t x;
    std::int32_t y;
    CListE<pkPOLY_D*>* target;

    CONTAINING_POINT(std::int32_t px, std::int32_t py, CListE<pkPOLY_D*>& list)
        : ELEMENT_PICKER_FRAME({px, py, px, py}), x(px), y(py), target(&list) {}
    bool operator()(pkPOLY_D*& item) override;
};

class POLY_CONTAINING_POINT : public ELEMENT_PICKER_FRAME<pkPOLY_D*> {
public:
    std::int32_t x;
    std::int32_t y;
    pkPOLY_D* result = nullptr;

    POLY_CONTAINING_POINT(std::int32_t px, std::int32_t py)
        : ELEMENT_PICKER_FRAME({px, py, px, py}), x(px), y(py) {}
    bool operator()(pkPOLY_D*& item) override;
};

class CLOSEST_POLY_TO_POINT : public CLOSEST_TO<pkPOLY_D*, lPOINT> {
public:
    const lPOINT* point;
    pkPOLY_D* best = nullptr;
    std::uint32_t bestDistance = 0xFFFFFFFF;

    explicit CLOSEST_POLY_TO_POINT(const lPOINT& p) : point(&p) {}
    std::uint32_t operator()(pkPOLY_D*& item) override;
};

} // namespace kv
