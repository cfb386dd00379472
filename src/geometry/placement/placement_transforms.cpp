/*
 * Places arcs, edges and polygons by a transform. TransformArcBy does the arithmetic itself, while
 * the edge and polygon versions install the transform for a scope and let the geometry's own
 * routine pick it up.
 */
#include "geometry/placement/placement_transforms.hpp"

#include "geometry/arcs/poly_edge.hpp"
#include "geometry/placement/import_placement.hpp"
#include "geometry/records/poly_group.hpp"

#include <utility>

namespace kv {

void TransformArcBy(const TWO_D_TRANSFORMATION& t, lARC& arc) {
    // Read before the ends and mask are recomputed, since a circle is rebuilt from its centre and
    // new radius.
    const bool fullCircle = (arc.mask & kFullCircleMask) == kFullCircleMask;
    // The ends are offsets from the centre; they must be absolute here, or the translation would
    // be added to the offsets as well.
    arc.MakeAbsolute();
    END_PTS ends{arc.start, arc.end};
    t.ApplyRecord(ends);
    arc.centre = t.Apply(arc.centre);
    arc.start = ends.start;
    arc.end = ends.end;
    arc.MakeRelative();
    arc.SetRadiusFromEnds();
    if (fullCircle) {
        arc = lARC::SetCircle(arc.centre, arc.radius);
        return;
    }
    if (t.Mirrors()) {
        std::swap(arc.start, arc.end);
    }
    arc.ComputeQuadrantMask();
}

void TransformEdgeBy(const TWO_D_TRANSFORMATION& t, lPOLY_EDGE& edge) {
    const PlacementTransformScope placed(t);
    edge.Transform(!t.Mirrors());
}

void TransformPolyBy(const TWO_D_TRANSFORMATION& t, lPOLY& poly) {
    const PlacementTransformScope placed(t);
    poly.TransformEdges(!t.Mirrors());
}

void TransformPolyGroupBy(const TWO_D_TRANSFORMATION& t, lPOLYGROUP& group) {
    for (lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        TransformPolyBy(t, *poly);
    }
    OrientPolyGroup(&group, 1);
    group.NormalizeDefault();
}

} // namespace kv
