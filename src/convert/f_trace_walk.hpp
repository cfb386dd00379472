#pragma once

#include "geometry/arcs/poly_edge.hpp"
#include "geometry/primitives/element_ref.hpp"
#include "geometry/records/poly_record.hpp"
#include "geometry/search/quadtree.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kv {

// A traced contour; plain when the walk's normalising found it meeting
// itself nowhere (the strict test), so that nesting need not look again.
struct TRACED_CONTOUR {
    lPOLY poly;
    bool plain = false;
};

// The draws of one trace run, each filed at both of its ends, walked end to
// end into closed contours. A walk turns at a junction onto the sharpest
// clockwise continuation, bridges gaps up to the tolerance and backs out of
// dead ends; draws leave the tree as they are walked, so every call takes at
// least one out and a run ends.
class CONNECTED_DBP_TREE {
public:
    // Offered the draws of a closed walk and its polygon; false leaves the
    // draws where they are.
    using Acceptance = std::function<bool(std::span<const DBP> walked, const lPOLY& contour)>;

    // The draws in the order walks start from (store order), each with its
    // edge (MakeElementEdge).
    CONNECTED_DBP_TREE(std::vector<DBP> draws, std::vector<lPOLY_EDGE> edges,
                       std::int32_t tolerance, Acceptance accept);

    // Takes at most one contour out of the tree and appends its outline, and
    // each of its holes as a polygon of its own, to out. A walk that stays
    // open sets aside its draws for good; its smallest gap, when smaller
    // than smallestGap (-1: none yet), becomes smallestGap and openPoint the
    // dead end it was measured from. False once no draw is left.
    bool NextContour(std::int32_t& smallestGap, lPOINT& openPoint,
                     std::vector<TRACED_CONTOUR>& out);

    // Each contour is oriented and split where it meets itself.
    bool normalise = true;

private:
    // A draw filed at one of its ends, with the stamp of its filing.
    struct END_ITEM {
        std::uint32_t draw;
        std::uint8_t end;
        std::uint64_t stamp;
    };
    // A draw's end in the list sorted by point (PointOrderKey).
    struct END_POINT {
        std::uint64_t key;
        std::uint32_t draw;
        std::uint8_t end;
    };
    // One step of a walk: a draw walked from entry to exit, or a bridged gap.
    struct PATH_NODE {
        std::optional<std::uint32_t> draw;
        lPOINT entry;
        lPOINT exit;
    };
    enum class STATE : std::uint8_t { kFree, kWalked, kSetAside, kGone };

    static bool ByPoint(const END_POINT& a, const END_POINT& b);

    lPOINT EndOf(std::uint32_t draw, int end) const;
    lPOINT OtherEnd(std::uint32_t draw, lPOINT end) const;
    void Insert(std::uint32_t draw);
    void FileEnds(std::uint32_t draw);
    void TakeOut(std::uint32_t draw, STATE state);
    bool IsLive(const END_ITEM& item) const;
    void RebuildNearestTree();
    std::span<const END_POINT> EndsAt(lPOINT at) const;
    std::span<const END_POINT> EndsAtEndOf(std::uint32_t draw, lPOINT at) const;
    std::span<const END_POINT> EndsAtPathEnd(const PATH_NODE& node, lPOINT at) const;
    void Step(std::uint32_t draw, lPOINT entry);
    std::optional<std::uint32_t> ExactContinuation(lPOINT at);
    bool OverlapsLastDraw(std::uint32_t candidate, lPOINT at) const;
    std::optional<END_ITEM> NearestFreeEnd(lPOINT at, std::uint32_t maximum);
    bool AnyFreeEndAt(lPOINT at) const;
    void ReverseWalk();
    bool BackOut();
    void Close(std::vector<TRACED_CONTOUR>& out);

    std::vector<DBP> draws_;
    std::vector<lPOLY_EDGE> edges_;
    std::vector<STATE> states_;
    std::int32_t tolerance_;
    Acceptance accept_;
    // Every end, sorted by point once: the free draws at a point are those of
    // its run whose state is free.
    std::vector<END_POINT> ends_;
    // Where in ends_ the run of each draw's start (2 * draw) and end
    // (2 * draw + 1) begins, so that a walk finds the draws at the end it
    // stands on without a search.
    std::vector<std::uint32_t> runOfEnd_;
    // Scratch of ExactContinuation, kept between steps.
    std::vector<std::uint32_t> candidates_;
    // Free draws are filed in this order; a draw put back after being set
    // aside goes last, so candidates at a point are offered by stamp.
    std::vector<std::uint64_t> stamps_;
    std::uint64_t nextStamp_ = 0;
    // The nearest-end searches' tree over the free ends, built at the first
    // search: ends leave it only by their draw's state or stamp, and it is
    // built again from the free draws, in stamp order, once most of its items
    // are dead. Its box and depth are those of all the ends, so its nodes and
    // the order of items in them are those of a tree that ends left at once.
    QT1P<END_ITEM> nearestTree_;
    lRECT allEnds_ = kEmptyRect;
    bool nearestTreeBuilt_ = false;
    std::size_t treeItems_ = 0;
    std::size_t deadItems_ = 0;
    std::size_t nextStart_ = 0;

    // The walk under way.
    std::vector<PATH_NODE> path_;
    std::vector<std::uint32_t> setAside_;
    lPOINT start_{0, 0};
    bool reversed_ = false;
    // The walk met a junction.
    bool branched_ = false;
};

} // namespace kv
