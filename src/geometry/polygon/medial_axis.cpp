/*
 * Feeds a polygon group's boundary edge by edge into a Voronoi kit and reads back its medial axis
 * or its largest inscribed circle. An input object yields the edges, WMAT_COMPUTATION stores them
 * in its kit and derives a centre and scale from the outline box, and a guard in each compute
 * method resets the kit before the edges go in and frees its data at the end. Axis points leave in
 * the scaled frame, circles in board units. The width and area-ratio functions at the end build on
 * the inscribed circle of a single polygon.
 */
#include "geometry/polygon/medial_axis.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kv {

namespace {

// The frame's scale stops halving once the larger side fits in this; the
// small excess keeps an exact power-of-two fit from halving once more.
constexpr double kWmatFrameReach = 2.0000000000001;

} // namespace

namespace WMAT {

// The group is held by reference and must outlive this object.
PolygonToWMAT::PolygonToWMAT(const lPOLYGROUP& group) : group_(group) {}

bool PolygonToWMAT::NextInput(WMAT_INPUT_EDGE& edge) {
    if (finished_) {
        return false;
    }
    // Index 0 means a new polygon is due, because NextVertex comes back to 0 after the last
    // vertex. Degenerate polygons are passed over whole, so they contribute no edges.
    if (index_ == 0) {
        current_ = current_ == nullptr ? group_.polys : current_->next;
        while (current_ != nullptr && lPOLY::IsDegenerate(current_)) {
            current_ = current_->next;
        }
        if (current_ == nullptr) {
            // Without this flag a further call would find current_ null and start again at the
            // outline.
            finished_ = true;
            return false;
        }
    }
    const lPOLY_EDGE e = current_->GetEdgeUnnormalized(index_);
    index_ = current_->NextVertex(index_);
    const lPOINT start = e.StartPoint();
    const lPOINT end = e.EndPoint();
    edge = WMAT_INPUT_EDGE{};
    edge.x1 = start.x;
    edge.y1 = start.y;
    edge.x2 = end.x;
    edge.y2 = end.y;
    if (e.IsArc()) {
        edge.cx = e.centre.x;
        edge.cy = e.centre.y;
        edge.direction = (e.flags & EF_CCW) != 0 ? 1 : -1;
    }
    return true;
}

lRECT PolygonToWMAT::OutlineBox() const {
    return group_.polys != nullptr ? group_.polys->box : kEmptyRect;
}

} // namespace WMAT

double WmatScaleForBox(const lRECT& box) {
    // Widened to 64 bits before subtracting, since the span of a very large box can exceed the int
    // range.
    const double width = static_cast<double>(std::int64_t{box.maxx} - box.minx);
    const double height = static_cast<double>(std::int64_t{box.maxy} - box.miny);
    const double m = std::max(width, height);
    double scale = 0.5;
    // For a larger side of 1000, 1/256 gives 3.9 and 1/512 gives 1.95, so 1/512 is returned. A
    // side of 4 or less keeps 0.5.
    while (m * scale > kWmatFrameReach) {
        scale *= 0.5;
    }
    return scale;
}

// Frees the kit's data however the computation ends.
class WMAT_COMPUTATION::DATA_GUARD {
public:
    explicit DATA_GUARD(VORONOI_KIT& kit) : kit_(kit) { kit_.ResetData(); }
    ~DATA_GUARD() { kit_.FreeData(); }
    DATA_GUARD(const DATA_GUARD&) = delete;
    DATA_GUARD& operator=(const DATA_GUARD&) = delete;

private:
    VORONOI_KIT& kit_;
};

// Sets no guard of its own, so the edges and the diagram stay in the kit after the return.
void WMAT_COMPUTATION::StoreWmatInput(WMAT::IInput& input) {
    StoreWmatEdges(input);
    kit_.ComputeVD();
}

void StoreWmatInputInKit(WMAT::IInput& input, VORONOI_KIT& kit) {
    WMAT_INPUT_EDGE e;
    while (input.NextInput(e)) {
        if (e.direction == 0) {
            kit.StoreSegment(e.x1, e.y1, e.x2, e.y2);
        } else {
            kit.StoreArc(e.x1, e.y1, e.x2, e.y2, e.cx, e.cy, e.direction);
        }
    }
}

void WMAT_COMPUTATION::StoreWmatEdges(WMAT::IInput& input) {
    StoreWmatInputInKit(input, kit_);
    const lRECT box = input.OutlineBox();
    // An inverted box has no usable middle or size, so the frame falls back to the origin and the
    // starting scale.
    centre_ = box.IsInverted() ? ORIGIN : MidPoint({box.minx, box.miny}, {box.maxx, box.maxy});
    scale_ = box.IsInverted() ? 0.5 : WmatScaleForBox(box);
}

void WMAT_COMPUTATION::UnscaleWmatPoint(double* x, double* y) const {
    *x = *x / scale_ + centre_.x;
    *y = *y / scale_ + centre_.y;
}

void WMAT_COMPUTATION::ComputeWMAT(WMAT::IInput& input, double firstThreshold,
                                   double secondThreshold, const WMAT_SEGMENT_CALLBACK& callback) {
    const DATA_GUARD guard(kit_);
    StoreWmatInput(input);
    kit_.ComputeWMAT(firstThreshold, secondThreshold);
    kit_.WalkWMAT([&](double x1, double y1, double x2, double y2) {
        // The edges went in unscaled, so the frame is applied on the way out. With centre 500 and
        // scale 1/512, x = 1000 becomes about 0.98, which UnscaleWmatPoint turns back into 1000.
        callback((x1 - centre_.x) * scale_, (y1 - centre_.y) * scale_, (x2 - centre_.x) * scale_,
                 (y2 - centre_.y) * scale_);
    });
}

void WMAT_COMPUTATION::ComputeInscribedCircle(WMAT::IInput& input, double* x, double* y,
                                              double* radius) {
    const DATA_GUARD guard(kit_);
    StoreWmatEdges(input);
    kit_.ComputeMICNearWidest(*x, *y, *radius);
}

INSCRIBED_CIRCLE InscribedCircleOfPolyGroup(const lPOLYGROUP& group) {
    // The copy is what gets oriented, leaving the caller's group as it is; it is declared before
    // the input that refers to it.
    lPOLYGROUP copy(group);
    OrientPolyGroup(&copy, 1);
    WMAT::PolygonToWMAT input(copy);
    WMAT_COMPUTATION computation;
    double x = 0.0;
    double y = 0.0;
    INSCRIBED_CIRCLE circle;
    computation.ComputeInscribedCircle(input, &x, &y, &circle.radius);
    circle.centre = {RoundToInt(x), RoundToInt(y)};
    return circle;
}

INSCRIBED_CIRCLE InscribedCircleOfPolygon(const lPOLY& poly) {
    return InscribedCircleOfPolyGroup(lPOLYGROUP(poly));
}

namespace {

// Searched around the inscribed circle: its touching points lie at one
// radius; the margin absorbs the kit's sampling of curved boundaries.
constexpr double kWidthSearchReach = 1.3;

double SquaredDistance(DPOINT a, lPOINT b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return dx * dx + dy * dy;
}

} // namespace

END_PTS WidthAcrossInscribedCircle(const lPOLY& poly) {
    const INSCRIBED_CIRCLE circle = InscribedCircleOfPolygon(poly);
    // Written as a negation so that a NaN radius is turned away too.
    if (!(circle.radius > 0.0)) {
        return {kNoPoint, kNoPoint};
    }
    const DPOINT centre{static_cast<double>(circle.centre.x), static_cast<double>(circle.centre.y)};
    const double reach = kWidthSearchReach * circle.radius;
    std::vector<lPOINT> feet;
    poly.ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t) {
        lPOLY_EDGE copy = edge;
        const lPOINT foot = copy.NearestPoint(circle.centre.x, circle.centre.y);
        // Squares are compared to save the root: a radius of 100 gives a reach of 130 and a limit
        // of 16900.
        if (SquaredDistance(centre, foot) <= reach * reach) {
            feet.push_back(foot);
        }
    });
    if (feet.empty()) {
        return {kNoPoint, kNoPoint};
    }
    const auto nearer = [&](lPOINT a, lPOINT b) {
        return SquaredDistance(centre, a) < SquaredDistance(centre, b);
    };
    const lPOINT first = *std::min_element(feet.begin(), feet.end(), nearer);
    const double ux = first.x - centre.x;
    const double uy = first.y - centre.y;
    const lPOINT* second = nullptr;
    for (const lPOINT& foot : feet) {
        // A negative dot product puts the foot more than 90 degrees round from the first one. With
        // the centre at 0,0 and the first at 10,0, a foot at -3,9 counts and one at 0,10 does not.
        const bool farSide = (foot.x - centre.x) * ux + (foot.y - centre.y) * uy < 0.0;
        if (farSide && (second == nullptr || nearer(foot, *second))) {
            second = &foot;
        }
    }
    return second == nullptr ? END_PTS{kNoPoint, kNoPoint} : END_PTS{first, *second};
}

double RegionCircleRatio(const lPOLY& poly) {
    const double area = std::fabs(poly.SignedArea());
    // Keeps the division below from dividing by zero. A square of side 2 has radius 1 and gives pi
    // / 4, about 0.785.
    if (area == 0.0) {
        return 0.0;
    }
    const double radius = InscribedCircleOfPolygon(poly).radius;
    return std::numbers::pi * radius * radius / area;
}

} // namespace kv
