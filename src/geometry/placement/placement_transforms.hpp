#pragma once

#include "geometry/placement/two_d_transformation.hpp"

namespace kv {

struct lARC;
struct lPOLY;
struct lPOLY_EDGE;
struct lPOLYGROUP;

// Geometry placed by a transform, for the readers and writers of exchange
// formats. A mirroring transform keeps arcs clockwise in storage by
// exchanging their ends.
void TransformArcBy(const TWO_D_TRANSFORMATION& t, lARC& arc);
// An arc whose ends meet after placement (not a full circle) becomes a
// straight edge.
void TransformEdgeBy(const TWO_D_TRANSFORMATION& t, lPOLY_EDGE& edge);
void TransformPolyBy(const TWO_D_TRANSFORMATION& t, lPOLY& poly);
// Every polygon of the chain, then the group oriented and normalised.
void TransformPolyGroupBy(const TWO_D_TRANSFORMATION& t, lPOLYGROUP& group);

} // namespace kv
