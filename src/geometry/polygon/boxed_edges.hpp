#pragma once

#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/search/edge_tree.hpp"
#include "geometry/search/quadtree.hpp"

#include <vector>

namespace kv {

// An edge with the box it really covers: an arc's bulge lies outside the
// chord box that the edge trees hold. A layer's edges are boxed by the
// million, so what the polygon tells at once is not held twice.
struct BOXED_EDGE {
    lpEDGE_PTR edge;
    lRECT extent;

    bool IsArc() const { return edge.poly->IsArcEntry(edge.index); }
    // The box of the edge's end points.
    lRECT Chord() const {
        const lPOLY& p = *edge.poly;
        return lRECT::FromCorners({p.PointOf(edge.index), p.PointOf(p.NextVertex(edge.index))});
    }
};

// The box the edge covers, arcs' bulges included; `chord` is its chord box.
lRECT EdgeExtent(const lPOLY_EDGE& edge, const lRECT& chord);

// The group's edges whose extents may meet the reach (all of them without
// one); an arc's circle bounds its extent, so the arc's own extent is worked
// out only for those that pass.
std::vector<BOXED_EDGE> BoxedEdges(const lPOLYGROUP* group, const lRECT* reach);

lRECT ExtentOfEdges(const std::vector<BOXED_EDGE>& edges);

// The polygon's real extent: its vertices' box grown by its arcs' bulges.
lRECT PolygonExtent(const lPOLY& poly);

// Edges filed by their real extents, arcs apart from lines, so that each
// edge asks only those near it.
struct BOXED_EDGE_TREES {
    QT1P<const BOXED_EDGE*> arcs;
    QT1P<const BOXED_EDGE*> lines;

    explicit BOXED_EDGE_TREES(const std::vector<BOXED_EDGE>& edges);

    // Whether the extent of any edge meets the box.
    bool AnyInBox(const lRECT& box) const;
};

} // namespace kv
