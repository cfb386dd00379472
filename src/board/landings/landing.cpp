/*
 * Builds landings, each a centre with a shape and the single outline polygon made from it, and
 * compares them within a tolerance. A flash's D-code shape is first standardized, then
 * BuildOutline derives the outline and an edge tree over it. The outline is kept relative to the
 * centre, so shapes compare without regard to place and the Placed methods add the centre.
 * Whatever changes the shape must call BuildOutline again.
 */
#include "board/landings/landing.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/elements/flash_pads.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/polygon/pad_geometry.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/primitives/element_ref.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <algorithm>
#include <utility>

namespace kv {

namespace {

// A custom shape counts as standard when one fits it this closely.
constexpr double kShapeToleranceMils = 0.05;
constexpr double kLandingToleranceMils = 0.1;

// The single outline polygon of the shape's area, or null when the area is
// empty, has holes or falls apart.
const lPOLY* SingleOutline(const GroupListPtr& groups) {
    // The result points into groups, so it is valid only while the caller keeps that list.
    if (!groups || groups->next != nullptr || groups->polys == nullptr ||
        groups->polys->next != nullptr) {
        return nullptr;
    }
    return groups->polys;
}

} // namespace

std::int32_t LandingTolerance() {
    return MilsToDbUnits(kLandingToleranceMils);
}

DC_SHAPE LandingShapeFromDCode(const DC_SHAPE& shape, bool simplify) {
    const SHAPE_EXTENT extent = GetShapeExtent(shape, false);
    // The smaller side caps the tolerance at one hundredth of itself: a side of 2 mils allows 0.02
    // mils, while from 5 mils up the fixed 0.05 applies. This keeps small shapes from being
    // matched too loosely.
    const std::int32_t tolerance =
        std::min(MilsToDbUnits(kShapeToleranceMils), std::min(extent.width, extent.height) / 100);
    DC_SHAPE result;
    StandardizedShapeCopy(result, shape, tolerance);
    if (result.kind != kShapeCustom) {
        return result;
    }
    const double angle = CustomShapeAngle(result);
    RotateShape(result, angle);
    if (!simplify) {
        return result;
    }
    GroupListPtr groups;
    ShapeToPolyGroups(groups, result, false);
    const lPOLY* outline = SingleOutline(groups);
    if (outline != nullptr &&
        MaxDeviationFromBox(*outline) <= static_cast<std::uint32_t>(LandingTolerance())) {
        // The box is copied out before the shape changes. Corners (-50, -30) and (50, 30) give x
        // 100 and y 60, and the new rectangle then gets the custom shape's angle.
        const lRECT box = outline->box;
        ChangeShapeKind(result, kShapeRect);
        result.x = box.maxx - box.minx;
        result.y = box.maxy - box.miny;
        SetSquareOrRectangle(result);
        RotateShape(result, angle);
    }
    return result;
}

LANDING::LANDING(lPOINT at, DC_SHAPE landingShape, const ELEMENT_RECORD* from)
    : centre(at), shape(std::move(landingShape)), source(from) {
    BuildOutline();
}

// The element must be a flash record, as the cast is not checked. A custom shape stays custom here
// because simplify is false.
LANDING::LANDING(const DBP& flash)
    : LANDING(static_cast<const FLASH_RECORD&>(*flash.element).point,
              LandingShapeFromDCode(RegionShape(*flash.region), false), flash.element) {}

LANDING::LANDING(const LANDING& other)
    : centre(other.centre), shape(other.shape),
      outline(other.outline ? std::make_unique<lPOLY>(*other.outline) : nullptr),
      source(other.source) {
    // The edge tree refers to a polygon, so it is built anew over this object's own copy and not
    // taken from the other landing.
    if (outline) {
        edges.Assign(*outline);
    }
}

LANDING& LANDING::operator=(const LANDING& other) {
    if (this != &other) {
        // Copying first means that a copy that throws leaves this landing as it was.
        LANDING copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void LANDING::BuildOutline() {
    GroupListPtr groups;
    ShapeToPolyGroups(groups, shape, true);
    const lPOLY* single = SingleOutline(groups);
    if (single == nullptr || lPOLY::IsDegenerate(single)) {
        ThrowError("Invalid landing shape");
    }
    // The tree goes before the polygon it refers to.
    edges = EDGE_TREE();
    outline = std::make_unique<lPOLY>(*single);
    outline->next = nullptr;
    edges.Assign(*outline);
}

void LANDING::Rotate(double degrees) {
    centre.RotateDegrees(degrees);
    // The new total angle is passed, so 30 turned by 90 becomes 120. The outline is then made
    // again from the shape, which keeps rounding from adding up in its points over repeated turns.
    RotateShape(shape, shape.rotation + degrees);
    BuildOutline();
}

bool LANDING::Matches(const LANDING& other, std::int32_t tolerance) const {
    return PointsNear(centre, tolerance, other.centre) && SameShape(other, tolerance);
}

// Both directions are needed: the corners of a square all lie on the outline of the same square
// with a notch in one side, but the notch's points are not near the square. The cheaper box test
// comes first, and a negative tolerance counts as 0.
bool LANDING::SameShape(const LANDING& other, std::int32_t tolerance) const {
    if (!outline || !other.outline) {
        return false;
    }
    const std::uint32_t t =
        CoincidenceTolerance(static_cast<std::uint32_t>(std::max(0, tolerance)));
    lPOINT far{};
    return BoxCornersNear(outline->box, other.outline->box, t) &&
           AllPointsNearTree(outline.get(), other.edges, t, far) &&
           AllPointsNearTree(other.outline.get(), edges, t, far);
}

bool LANDING::IsSquareOrRectangle() const {
    return shape.kind == kShapeSquare || shape.kind == kShapeRect;
}

// Goes by the kind alone, so a custom shape is refused even when its outline is a box.
bool LANDING::IsRectangular() const {
    switch (shape.kind) {
    case kShapeSquare:
    case kShapeRect:
    case kShapeObround:
    case kShapeRoundRect:
    case kShapeBullet:
        return true;
    default:
        return false;
    }
}

GroupListPtr LANDING::CentredOutlineGroup() const {
    lPOLY copy(*outline);
    const lRECT& box = copy.box;
    // Puts the middle of the box at the origin, which need not be where the flash point was: a box
    // from (0, 0) to (40, 20) moves by (-20, -10).
    copy.Translate(lPOINT{0, 0} - box.Centre());
    return GroupListPtr(new lPOLYGROUP(std::move(copy)));
}

lPOLY LANDING::PlacedOutline() const {
    lPOLY copy(*outline);
    copy.Translate(centre);
    return copy;
}

lRECT LANDING::PlacedBox() const {
    return outline->box.Translated(centre);
}

} // namespace kv
