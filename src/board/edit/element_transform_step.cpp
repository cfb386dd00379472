#include "board/edit/element_transform_step.hpp"

#include "board/edit/component_transforms.hpp"
#include "board/edit/undo.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_group.hpp"

#include <cmath>
#include <numbers>

namespace kv {

namespace {

bool InRange(lPOINT p) {
    return IsValidCoordinateValue(p.x) && IsValidCoordinateValue(p.y);
}

bool BoxInRange(const lRECT& box) {
    return InRange({box.minx, box.miny}) && InRange({box.maxx, box.maxy});
}

// Relative difference under which the transform's two axes count as the
// same length and as square to each other.
constexpr double kUniformTolerance = 1e-9;

// A polygon's edges meeting within this after a transform that does not keep
// shapes are repaired.
constexpr double kRepairToleranceMils = 0.01;

// The transform's axes keep their lengths equal and stay square: shapes keep
// (rotation, uniform scale, mirror, move).
bool TransformKeepsShapes() {
    const DPOINT u = TransformLinearPart(1.0, 0.0);
    const DPOINT v = TransformLinearPart(0.0, 1.0);
    const double lu = std::hypot(u.x, u.y);
    const double lv = std::hypot(v.x, v.y);
    return lu > 0.0 && std::abs(lu - lv) <= kUniformTolerance * lu &&
           std::abs(u.x * v.x + u.y * v.y) <= kUniformTolerance * lu * lv;
}

// A component turns with the transform's rotation (a mirror flips it); a
// transform that does not keep shapes moves its place only.
void TransformComponent(QXT::ComponentInfo& component, bool keepsShapes) {
    if (!keepsShapes) {
        TransformComponentPlace(component);
    } else if (CurrentTransformMirrors()) {
        MirrorComponent(component);
    } else {
        const DPOINT u = TransformLinearPart(1.0, 0.0);
        RotateComponent(component, std::atan2(u.y, u.x) * 180.0 / std::numbers::pi);
    }
}

bool TransformFlash(FLASH_RECORD& flash) {
    flash.point.Transform();
    return InRange(flash.point);
}

bool TransformStraight(STRAIGHT_RECORD& draw) {
    END_PTS& s = draw.segment;
    s.start.Transform();
    s.end.Transform();
    return s.start != s.end && InRange(s.start) && InRange(s.end);
}

bool TransformArc(ARC_RECORD& record) {
    lARC& arc = record.arc;
    const bool wasCircle = arc.mask == kFullCircleMask;
    arc.Transform();
    arc.InitArc(CurrentTransformMirrors());
    lRECT box = kEmptyRect;
    box.IncludeArcBox(arc);
    return (arc.mask == kFullCircleMask) == wasCircle && BoxInRange(box);
}

// A polygon changes in place under a transform that keeps shapes; under
// another its edges may cross, so the repaired pieces replace it as new
// elements with its properties.
ACT_V TransformPolygon(REGION_RECORD& record, bool keepsShapes) {
    lPOLYGROUP& group = record.group;
    group.Transform(true);
    if (lPOLYGROUP::IsDegenerate(&group) || !BoxInRange(PolyGroupListBBox(&group))) {
        return ACT_DELETE;
    }
    if (keepsShapes) {
        return ACT_CHANGED;
    }
    GroupListPtr pieces(new lPOLYGROUP(group));
    NormalizePolyGroupList(
        pieces, {true, SELF_INTERSECTION_TEST::Strict, false, MilsToDbUnits(kRepairToleranceMils)});
    AddPolygonListAtCurrentPosition(pieces.release(), record.props);
    return ACT_DELETE;
}

bool TransformPath(ROUTING_PATH_RECORD& record) {
    return record.path.Transform() && BoxInRange(record.path.Extent());
}

} // namespace

ACT_V TransformCurrentElement() {
    const DBP current = Board().currentDbp;
    ELEMENT_RECORD* record = current.element;
    RecordUndoCurrentElement(1);
    const bool keepsShapes = TransformKeepsShapes();
    bool kept = true;
    switch (current.region->kind) {
    case kFlash:
        kept = TransformFlash(*static_cast<FLASH_RECORD*>(record));
        break;
    case kStraight:
        kept = TransformStraight(*static_cast<STRAIGHT_RECORD*>(record));
        break;
    case kArc:
        kept = TransformArc(*static_cast<ARC_RECORD*>(record));
        break;
    case kRegionKind:
        return TransformPolygon(*static_cast<REGION_RECORD*>(record), keepsShapes);
    case kRoutingPath:
        kept = TransformPath(*static_cast<ROUTING_PATH_RECORD*>(record));
        break;
    case kComponent:
        if (auto& component = static_cast<COMPONENT_RECORD*>(record)->component) {
            TransformComponent(*component, keepsShapes);
        }
        break;
    default:
        break;
    }
    return kept ? ACT_CHANGED : ACT_DELETE;
}

} // namespace kv
