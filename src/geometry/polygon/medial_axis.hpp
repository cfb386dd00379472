#pragma once

#include "geometry/polygon/voronoi_adapter.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>

namespace kv {

struct lPOLY;
struct lPOLYGROUP;

// The angle below which the medial axis drops a branch (5 degrees), and the
// second threshold, as the callers pass them.
inline constexpr double kWmatAngleThreshold = 0.08726646259971647;
inline constexpr double kWmatSecondThreshold = 0.0;

// One input edge in board units: direction 0 straight, +1 counter-clockwise
// arc, -1 clockwise arc; the centre counts for arcs only.
struct WMAT_INPUT_EDGE {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    std::int32_t direction = 0;
};

namespace WMAT {

// The boundary handed to the medial-axis computation, edge by edge.
class IInput {
public:
    virtual ~IInput() = default;
    // Fills the next edge; false after the last one.
    virtual bool NextInput(WMAT_INPUT_EDGE& edge) = 0;
    // The box of the outline, which sets the frame.
    virtual lRECT OutlineBox() const = 0;
};

// The edges of a group's outline, then of its holes, each polygon's edges in
// its own direction. The group is read as it is: callers orient it first.
class PolygonToWMAT : public IInput {
public:
    explicit PolygonToWMAT(const lPOLYGROUP& group);
    bool NextInput(WMAT_INPUT_EDGE& edge) override;
    lRECT OutlineBox() const override;

private:
    const lPOLYGROUP& group_;
    const lPOLY* current_ = nullptr;
    std::int32_t index_ = 0;
    bool finished_ = false;
};

} // namespace WMAT

// Every edge of the input into the kit, segments and arcs as they are.
void StoreWmatInputInKit(WMAT::IInput& input, VORONOI_KIT& kit);

// One medial-axis or inscribed-circle computation: the kit and the frame of
// its input (frame = (board - centre) x scale).
class WMAT_COMPUTATION {
public:
    // The medial axis, one straight piece per call, in the frame that
    // UnscaleWmatPoint undoes. The kit's data is freed on every way out.
    void ComputeWMAT(WMAT::IInput& input, double firstThreshold, double secondThreshold,
                     const WMAT_SEGMENT_CALLBACK& callback);
    // The centre and radius of the largest inscribed circle, in board units.
    void ComputeInscribedCircle(WMAT::IInput& input, double* x, double* y, double* radius);
    // Stores every edge, sets the frame and builds the diagram.
    void StoreWmatInput(WMAT::IInput& input);
    // Stores every edge and sets the frame, without the diagram.
    void StoreWmatEdges(WMAT::IInput& input);
    void UnscaleWmatPoint(double* x, double* y) const;

    lPOINT WmatCentre() const { return centre_; }
    double WmatScale() const { return scale_; }

private:
    VORONOI_KIT kit_;
    lPOINT centre_{0, 0};
    double scale_ = 0.5;

    class DATA_GUARD;
};

// 0.5 halved while the larger side of the box times it is more than 2.
double WmatScaleForBox(const lRECT& box);

struct INSCRIBED_CIRCLE {
    lPOINT centre{0, 0};
    double radius = 0.0;
};

// Of a copy of the group oriented outline counter-clockwise, holes
// clockwise; the centre rounded half away from zero.
INSCRIBED_CIRCLE InscribedCircleOfPolyGroup(const lPOLYGROUP& group);
INSCRIBED_CIRCLE InscribedCircleOfPolygon(const lPOLY& poly);

// Two boundary points on opposite sides of the largest inscribed circle of a
// polygon without holes: the nearest boundary point to the centre, and the
// nearest one on the far side of the centre from it, both searched among
// the edges within 1.3 radii. Their distance is the polygon's greatest
// width. kNoPair for a polygon without an inner circle.
END_PTS WidthAcrossInscribedCircle(const lPOLY& poly);

// The area of the largest inscribed circle over the polygon's area; 0 for a
// polygon without area.
double RegionCircleRatio(const lPOLY& poly);

} // namespace kv
