#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/search/edge_tree.hpp"

#include <cstdint>

namespace kv {

// A copy of one polygon with the edge tree over it; the tree points into the
// copy, so the pair never moves.
class POLYGON_EDGE_TREE {
public:
    explicit POLYGON_EDGE_TREE(const lPOLY& poly);
    POLYGON_EDGE_TREE(const POLYGON_EDGE_TREE&) = delete;
    POLYGON_EDGE_TREE& operator=(const POLYGON_EDGE_TREE&) = delete;

    const lPOLY& Poly() const { return poly_; }
    const EDGE_TREE& Tree() const { return tree_; }

private:
    lPOLY poly_;
    EDGE_TREE tree_;
};

// True when the shape polygons are one group and the candidate lies in the
// band between them shrunk and grown by the tolerance.
bool ShapeFitsWithin(const lPOLYGROUP* shapePolygons, const POLYGON_EDGE_TREE& candidate,
                     std::int32_t tolerance);

// With inside, the shape placed at (x, y) lies inside the polygon; without,
// the polygon lies inside the shape. False for a shape without polygons.
bool ShapePolygonVersusPolygon(const DC_SHAPE& shape, bool inside, const lPOLY& polygon,
                               std::int32_t x, std::int32_t y);

// Q of these sizes, its corner radius kept below a third of the smaller side.
void MakeRoundedRectShape(DC_SHAPE& shape, std::int32_t x, std::int32_t y, std::int32_t radius);

// A Q shape reproducing the outline within the tolerance (at least 0.1 mil),
// turned to its straight edges when rotate allows; kind ? when none does.
DC_SHAPE FitRoundedRectangle(const lPOLY& outline, std::int32_t tolerance, bool rotate);

// The group as one "<Drawn>" custom shape (outline painted, holes cleared);
// kind 19 when it cannot be finished.
DC_SHAPE MakeDrawnCustomShape(const lPOLYGROUP& group);
// Every group as a painted "<Drawn>" primitive, moved so that the centre of
// their box (when centre is set) or the origin becomes the shape's origin.
bool MakeDrawnShape(DC_SHAPE& shape, const lPOLYGROUP* groups, bool centre);

// The standard shape that reproduces the contour (outline and holes, about the
// origin) within the tolerance. Sizes are rounded to whole steps (step 0
// keeps them); rotate allows shapes at any angle. When nothing fits: a
// "<Drawn>" custom shape when makeCustom asks, else kind 19. A contour whose
// box is not centred on the origin, or that keeps two holes, is always 19.
DC_SHAPE FitStandardShape(lPOLYGROUP group, std::int32_t tolerance, std::int32_t step,
                          bool makeCustom, bool rotate);

// A custom ring with straight spokes becomes the thermal it draws; false, the
// shape unchanged, otherwise.
bool RecognizeThermalShape(DC_SHAPE& shape);

// The fitter behind ConvertCustomShapeToStandard: a thermal, else the
// standard shape of the custom shape's one contour; the tolerance, unless
// exact, at most 1/80 of the smaller extent.
void FitCustomShapeToStandard(DC_SHAPE& shape, std::int32_t tolerance, bool exact, bool rotate);
// ConvertCustomShapeToStandard at 0.05 mil, lowered for small shapes.
void ConvertCustomShapeToPolygons(DC_SHAPE& shape);

} // namespace kv
