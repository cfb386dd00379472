/*
 * Works out the rotation, uniform scale and shift that carry one pair of points onto another, and
 * applies them to the selected elements. TransformByTwoPointPairs refuses degenerate pairs, leaves
 * the coefficients in a thread-local that the plain point function reads, and walks the selection
 * inside one edit command. The coefficients have to be in place before the walk starts.
 */
#include "view/input/two_point_transform.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/element_transform_step.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "board/walks/selection_walk.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/primitives/point_transforms.hpp"

namespace kv::view {

namespace {

// x' = a x - b y + c, y' = b x + a y + d.
struct SIMILARITY {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 0;
};

constinit thread_local SIMILARITY twoPointSimilarity;

void SimilarityPointFn(DPOINT& p) {
    const SIMILARITY& s = twoPointSimilarity;
    // Both sums are evaluated before p is assigned, so the second one still reads the old x.
    p = {s.a * p.x - s.b * p.y + s.c, s.b * p.x + s.a * p.y + s.d};
}

// Divides the dot and cross products of the two difference vectors by the squared source length,
// which must not be zero; the caller's first check sees to that. Sources (0,0), (10,0) with
// destinations (5,5), (5,25) give a = 0, b = 200 / 100 = 2, c = 5 and d = 5, so (10,0) lands on
// (5,25).
SIMILARITY SimilarityOf(const PointPairs& points) {
    const lPOINT& s1 = points[0];
    const lPOINT& d1 = points[1];
    const double sx = static_cast<double>(points[2].x) - s1.x;
    const double sy = static_cast<double>(points[2].y) - s1.y;
    const double dx = static_cast<double>(points[3].x) - d1.x;
    const double dy = static_cast<double>(points[3].y) - d1.y;
    const double length = sx * sx + sy * sy;
    SIMILARITY s;
    s.a = (sx * dx + sy * dy) / length;
    s.b = (sx * dy - sy * dx) / length;
    s.c = d1.x - s.a * s1.x + s.b * s1.y;
    s.d = d1.y - s.b * s1.x - s.a * s1.y;
    return s;
}

// Puts the transform in place for the walk and the previous one back after.
class TransformScope {
public:
    explicit TransformScope(PointTransformFn fn) : saved_(CurrentTransform()) {
        SetCurrentTransform(fn);
    }
    ~TransformScope() { SetCurrentTransform(saved_); }
    TransformScope(const TransformScope&) = delete;
    TransformScope& operator=(const TransformScope&) = delete;

private:
    PointTransformFn saved_;
};

} // namespace

PointPairs& ThePointPairs() {
    static PointPairs points{};
    return points;
}

int TransformByTwoPointPairs(const PointPairs& points) {
    if (points[2] == points[0]) {
        ErrorBoxText("Source points are the same");
        return -1;
    }
    // Equal destinations would make a and b both 0 and collapse the selection onto one point.
    if (points[3] == points[1]) {
        ErrorBoxText("Destination points are the same");
        return -1;
    }
    const CBusyScope busy(1);
    if (!CheckSelectionStepRepeat()) {
        return -1;
    }
    twoPointSimilarity = SimilarityOf(points);
    const TransformScope transform(SimilarityPointFn);
    EditCommandScope command;
    int result = -1;
    command.Run([&] {
        const bool walked = ForEachSelectedElement({}, TransformCurrentElement);
        result = FinishEditCommand(walked, nullptr, "transformed");
        return walked;
    });
    return result;
}

} // namespace kv::view
