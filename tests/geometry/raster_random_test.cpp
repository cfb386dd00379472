/*
 * Throws random ellipses, rings, thick arcs, polygons and clipped rings at frames of 1 to 70
 * pixels a side and requires that no span falls outside the frame. A seeded generator supplies the
 * sizes and coordinates, one function picks a kind of shape and fills it, and the test counts
 * stray spans after each trial. Only the bounds are checked, not which pixels are set, so the
 * shapes need not be well formed.
 */
#include "geometry/raster/bit_raster.hpp"
#include "geometry/raster/convex_ring_fill.hpp"
#include "geometry/raster/ellipse_fill.hpp"
#include "geometry/raster/polygon_fill.hpp"
#include "geometry/raster/raster_clip.hpp"
#include "geometry/raster/thick_arc_fill.hpp"
#include "poly_test_shapes.hpp"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace kv {

namespace {

// Coordinates near the frame, far outside it, or anywhere at all.
class RASTER_SHAPES {
public:
    explicit RASTER_SHAPES(std::uint32_t seed) : random_(seed) {}

    // Mixing the ranges makes shapes that lie in the frame, cross its border or miss it by far all
    // turn up; a single wide range would almost always miss.
    std::int32_t Coordinate() {
        switch (Pick(4)) {
        case 0:
            return Uniform(-40, 100);
        case 1:
            return Uniform(-2000, 2000);
        case 2:
            return Uniform(-1000000000, 1000000000);
        default:
            return Uniform(-5, 20);
        }
    }
    std::int32_t Size() { return Pick(3) == 0 ? Uniform(0, 1000000) : Uniform(0, 60); }
    // Gives 0 to n - 1, as both ends of Uniform are included; n must be at least 1.
    std::int32_t Pick(std::int32_t n) { return Uniform(0, n - 1); }
    std::int32_t Uniform(std::int32_t lo, std::int32_t hi) {
        return std::uniform_int_distribution<std::int32_t>(lo, hi)(random_);
    }

private:
    std::mt19937 random_;
};

// Adding, removing or reordering a draw here shifts the random sequence, so a trial number from an
// earlier failure no longer stands for the same shape.
void FillRandomShape(RASTER_SHAPES& shapes, RASTER_CONTEXT& context) {
    const lPOINT centre{shapes.Coordinate(), shapes.Coordinate()};
    switch (shapes.Pick(4)) {
    case 0: {
        SetOuterEllipse(context, EllipseFromSemiAxes(shapes.Size(), shapes.Size()));
        if (shapes.Pick(2) == 0) {
            SetInnerEllipse(context, EllipseFromSemiAxes(shapes.Size(), shapes.Size()));
            // A refused ring is not filled, and the trial then passes with an untouched raster.
            if (!PrepareInnerEllipse(context, centre.x, centre.y)) {
                break;
            }
        }
        // Casts 1, 2, 4 or 8, so changing the values of EllipsePart changes which parts are tried
        // here.
        FillEllipse(context, centre.x, centre.y, static_cast<EllipsePart>(1 << shapes.Pick(4)));
        SetRingCentre(context, centre.x, centre.y);
        break;
    }
    case 1: {
        const std::int32_t r = shapes.Size();
        // The ends come from the square around the circle, not from the circle itself, so the fill
        // also meets arcs whose ends are off their radius.
        lARC arc{{shapes.Uniform(-r, r), shapes.Uniform(-r, r)},
                 {shapes.Uniform(-r, r), shapes.Uniform(-r, r)},
                 centre,
                 r,
                 0};
        arc.ComputeQuadrantMask();
        // One arc in eight is forced to a full circle even though its ends usually differ.
        if (shapes.Pick(8) == 0) {
            arc.mask = kFullCircleMask;
        }
        context.thickArc.arc = arc;
        context.thickArc.width = shapes.Size();
        context.thickArc.halfX = context.thickArc.width / 2;
        context.thickArc.halfY = context.thickArc.width / 2;
        context.thickArc.hasHole = shapes.Pick(2) == 0;
        FillThickArc(context);
        break;
    }
    case 2: {
        std::vector<lPOINT> points(static_cast<std::size_t>(3 + shapes.Pick(12)));
        for (lPOINT& p : points) {
            p = {shapes.Coordinate(), shapes.Coordinate()};
        }
        FillPolygon(context, PointPoly(points));
        break;
    }
    default: {
        std::vector<RASTER_NODE> nodes(static_cast<std::size_t>(3 + shapes.Pick(6)));
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            nodes[i] = {shapes.Coordinate(), shapes.Coordinate(), &nodes[(i + 1) % nodes.size()],
                        &nodes[(i + nodes.size() - 1) % nodes.size()]};
        }
        std::vector<RASTER_NODE> output(ClippedRingCapacity(nodes.size()));
        // The clipper returns null when nothing is left inside the frame, and that goes straight
        // into the filler, which has to accept it. The random points also rarely form a convex
        // ring.
        FillConvexRing(context, ClipPolygonToRaster(context, nodes.data(), output));
        break;
    }
    }
}

TEST(RasterFills, RandomShapesNeverWriteOutsideTheFrame) {
    RASTER_SHAPES shapes(20261214);
    for (int trial = 0; trial < 3000; ++trial) {
        const std::int32_t width = shapes.Uniform(1, 70);
        const std::int32_t height = shapes.Uniform(1, 70);
        // A new raster and context for each trial, so that no hole or hook set by one shape
        // affects the next. A side of 1 gives a last index of 0.
        BIT_RASTER raster(width, height);
        RASTER_CONTEXT context(raster, width - 1, height - 1);
        FillRandomShape(shapes, context);
        ASSERT_EQ(raster.StraySpans(), 0) << "trial " << trial;
    }
}

} // namespace

} // namespace kv
