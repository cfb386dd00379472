/*
 * Turns a shape into polygons about the origin and either keeps them in the thread's cache or only
 * measures their box. Simple kinds are drawn point by point into a POLY_BUILDER that the drawing
 * functions reach through ShapePolyCache().builder, so a SHAPE_BUILDER_SCOPE must be alive while
 * they run; other kinds go through their primitives. Both ways then share orientation, rotation
 * and the choice of an inside point. RotatedShapeExtent draws the same polygons but stores just
 * their size in its own map, leaving the cached polygons alone.
 */
#include "board/dcodes/shape_poly_cache.hpp"

#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "foundation/numbers/numeric.hpp"
#include "geometry/polygon/draw_outlines.hpp"
#include "geometry/polygon/edge_cleanup.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/records/poly_lists.hpp"

#include <cmath>
#include <compare>
#include <map>
#include <optional>
#include <vector>

namespace kv {

namespace {

constexpr std::uint32_t kCacheCleanTolerance = 10;
// Distinct shapes remembered by the extent cache before it starts again; a
// job rarely has more apertures than this.
constexpr std::size_t kExtentCacheLimit = 4096;

bool KindHasFlag(int kind, std::uint8_t flag) {
    return (ShapeKindFlags(kind) & flag) != 0;
}

// Kinds drawn straight into the builder rather than through primitives.
bool IsBuilderKind(int kind) {
    switch (kind) {
    case kShapeRound:
    case kShapeSquare:
    case kShapeRect:
    case kShapeObround:
    case kShapeObroundX:
    case kShapeDiamond:
    case kShapeTool:
    case kShapeOctagon:
        return true;
    default:
        return false;
    }
}

// For kinds without the flag y is a size, not a hole, so they report 0, which callers read as no
// hole.
std::int32_t HoleOf(const DC_SHAPE& shape) {
    return KindHasFlag(shape.kind, kYIsHole) ? shape.y : 0;
}

// Puts a builder in place for the drawing callbacks and the previous one back.
class SHAPE_BUILDER_SCOPE {
public:
    explicit SHAPE_BUILDER_SCOPE(POLY_BUILDER& builder)
        : saved_(std::exchange(ShapePolyCache().builder, &builder)) {}
    SHAPE_BUILDER_SCOPE(const SHAPE_BUILDER_SCOPE&) = delete;
    SHAPE_BUILDER_SCOPE& operator=(const SHAPE_BUILDER_SCOPE&) = delete;
    // Restoring in the destructor covers the early return in DrawShapePolygons too, so the cache
    // is never left pointing at a builder that has gone out of scope.
    ~SHAPE_BUILDER_SCOPE() { ShapePolyCache().builder = saved_; }

private:
    POLY_BUILDER* saved_;
};

void AddFullCircle(POLY_BUILDER& builder, std::int32_t r) {
    builder.AddArc(lARC::SetCircle({0, 0}, r), -1, false);
}

// Draws a built-in kind of the extent into the current shape builder; false
// for a round shape whose hole fills it.
bool DrawBuiltInKind(const DC_SHAPE& shape, SHAPE_EXTENT e) {
    POLY_BUILDER& builder = *ShapePolyCache().builder;
    // Halving drops the odd unit: a width of 5 gives radius 2, a circle 4 across.
    const std::int32_t r = e.width / 2;
    switch (shape.kind) {
    case kShapeRound:
        if (HoleOf(shape) >= e.width) {
            return false;
        }
        AddFullCircle(builder, r);
        return true;
    case kShapeSquare:
    case kShapeRect: {
        const lPOINT high =
            HalfSize(static_cast<std::uint32_t>(e.width), static_cast<std::uint32_t>(e.height));
        // Taking the full size off the high corner, rather than negating it, keeps odd sizes exact
        // however HalfSize rounds.
        const lPOINT low{high.x - e.width, high.y - e.height};
        for (const lPOINT p : {low, lPOINT{high.x, low.y}, high, lPOINT{low.x, high.y}}) {
            ShapeBuilderAddPoint(p);
        }
        return true;
    }
    case kShapeObround:
    case kShapeObroundX: {
        // The sign picks the direction, and the smaller side is passed as the width of the
        // obround: 30 by 50 gives d = -20, a vertical one with 20 and 30. Equal sides leave a
        // plain circle.
        const std::int32_t d = e.width - e.height;
        if (d < 0) {
            builder.AddVerticalObround(-d, e.width);
        } else if (d > 0) {
            builder.AddHorizontalObround(d, e.height);
        } else {
            AddFullCircle(builder, r);
        }
        return true;
    }
    case kShapeDiamond: {
        const std::int32_t half = e.width / 2;
        // Splitting the width in two unequal parts keeps the full span: a width of 7 gives half 3
        // and rest 4, so x and y both run from -3 to 4.
        const std::int32_t rest = e.width - half;
        for (const lPOINT p :
             {lPOINT{0, rest}, lPOINT{-half, 0}, lPOINT{0, -half}, lPOINT{rest, 0}}) {
            ShapeBuilderAddPoint(p);
        }
        return true;
    }
    case kShapeOctagon: {
        const std::array<lPOINT, 8> points = OctagonPoints(e.width);
        for (auto it = points.rbegin(); it != points.rend(); ++it) {
            ShapeBuilderAddPoint(*it);
        }
        return true;
    }
    // kShapeTool has no case of its own and ends here as a full circle.
    default:
        AddFullCircle(builder, r);
        return true;
    }
}

// The shape's polygons, oriented and turned, and a point inside them; null
// when there are none.
GroupListPtr DrawShapePolygons(const DC_SHAPE& shape, lPOINT& inside) {
    const SHAPE_EXTENT e = GetShapeExtent(shape, false);
    if (std::min(e.width, e.height) <= 0) {
        return nullptr;
    }
    GroupListPtr list;
    const std::int32_t hole = HoleOf(shape);
    if (IsBuilderKind(shape.kind)) {
        POLY_BUILDER builder(nullptr);
        const SHAPE_BUILDER_SCOPE scope(builder);
        if (!DrawBuiltInKind(shape, e)) {
            return nullptr;
        }
        list.reset(new lPOLYGROUP);
        // The outline has to go in before the hole circle, because the first polygon added to an
        // empty group becomes its outline.
        FinishShapeBuilderIntoGroup(*list);
        if (hole != 0) {
            AddCircleToGroup(*list, 0, 0, hole);
        }
    } else {
        // Not rotated here, since the shared step below turns the polygons of both branches;
        // passing true would turn them twice.
        ShapeToPolyGroups(list, shape, false);
    }
    if (IsPolyGroupListEmpty(list.get())) {
        return nullptr;
    }
    OrientPolyGroupList(list.get(), 1);
    RotatePolyGroupList(list.get(), shape.rotation, false);
    if (KindHasFlag(shape.kind, kSolidOutline) && hole == 0) {
        inside = {0, 0};
    } else if (shape.kind == kShapeRound || shape.kind == kShapeSquare ||
               shape.kind == kShapeDiamond || shape.kind == kShapeOctagon) {
        // Halfway between the hole's edge and the outer edge on the x axis: width 60 and hole 20
        // give 80 >> 2 = 20, between 10 and 30. The origin would fall in the hole.
        inside = {(hole + e.width) >> 2, 0};
    } else {
        inside = PolyGroupListReferencePoint(list.get());
    }
    return list;
}

// What the polygons of a shape depend on: its numbers, and the primitives
// of the kinds drawn through them.
struct EXTENT_KEY {
    std::uint8_t kind = 0;
    std::uint8_t secondary = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    double rotation = 0;
    std::uint32_t data = 0;
    // Stays empty for builder kinds, whose numbers alone fix the polygons. Other kinds need the
    // bytes themselves, as two custom shapes can agree in every number and still differ in their
    // primitives.
    std::vector<std::uint8_t> primitives;

    // Gives the map its ordering, comparing members as declared, so the primitive bytes are
    // reached only when all the numbers are equal.
    auto operator<=>(const EXTENT_KEY&) const = default;
};

EXTENT_KEY KeyOf(const DC_SHAPE& shape) {
    EXTENT_KEY key{shape.kind, shape.secondary, shape.x, shape.y, shape.rotation, shape.data, {}};
    if (!IsBuilderKind(shape.kind)) {
        const SHAPE_PRIMITIVES primitives = GetShapeAsPrimitives(shape);
        if (primitives.list != nullptr) {
            key.primitives = primitives.list->primitives;
        }
    }
    return key;
}

// The box of the extent turned by the rotation, which holds the turned shape.
SHAPE_EXTENT TurnedExtentBox(const DC_SHAPE& shape) {
    const SHAPE_EXTENT e = GetShapeExtent(shape, false);
    const double radians = shape.rotation * 0.017453292519943295;
    // Absolute values make the formula hold in every quadrant: 100 by 40 turned by 90 or 270
    // degrees gives 40 by 100.
    const double c = std::fabs(std::cos(radians));
    const double s = std::fabs(std::sin(radians));
    return {RoundToInt(e.width * c + e.height * s), RoundToInt(e.width * s + e.height * c)};
}

SHAPE_EXTENT ComputeRotatedExtent(const DC_SHAPE& shape) {
    lPOINT inside{0, 0};
    const GroupListPtr polys = DrawShapePolygons(shape, inside);
    if (!polys) {
        return TurnedExtentBox(shape);
    }
    const lRECT box = PolyGroupListBBox(polys.get());
    return {box.maxx - box.minx, box.maxy - box.miny};
}

} // namespace

SHAPE_POLY_CACHE& ShapePolyCache() {
    thread_local SHAPE_POLY_CACHE cache;
    return cache;
}

bool BuildShapePolyCache(const DC_SHAPE& shape) {
    SHAPE_POLY_CACHE& cache = ShapePolyCache();
    // Emptied before drawing, so a shape that yields nothing cannot leave the previous shape's
    // polygons behind.
    cache.polys.reset();
    lPOINT inside{0, 0};
    cache.polys = DrawShapePolygons(shape, inside);
    cache.insidePoint = inside;
    return cache.polys != nullptr;
}

bool PrepareShapePolyCache(const DC_SHAPE& shape) {
    if (!BuildShapePolyCache(shape)) {
        return false;
    }
    SHAPE_POLY_CACHE& cache = ShapePolyCache();
    CleanPolyGroupListEdges(cache.polys, 1, kCacheCleanTolerance);
    // Tested again because cleaning can remove what little area there was. The inside point is not
    // recomputed; it still comes from the polygons before cleaning.
    return !IsPolyGroupListEmpty(cache.polys.get());
}

void FinishShapeBuilderIntoGroup(lPOLYGROUP& group) {
    auto poly = std::make_unique<lPOLY>();
    // Ownership passes to the group only when Finish succeeds; otherwise the polygon is freed
    // here.
    if (ShapePolyCache().builder->Finish(*poly)) {
        group.AddHole(poly.release());
    }
}

void ShapeBuilderAddPoint(lPOINT point) {
    ShapePolyCache().builder->AddPoint(point.x, point.y);
}

void ShapeBuilderAddOffsetPoint(lPOINT point, lPOINT offset) {
    ShapeBuilderAddPoint(point + offset);
}

SHAPE_EXTENT RotatedShapeExtent(const DC_SHAPE& shape) {
    // One map per thread, so no lock is needed. Results are returned by value, so clearing the map
    // cannot affect a caller.
    thread_local std::map<EXTENT_KEY, SHAPE_EXTENT> extents;
    // Built on every call, even on a hit, because the primitives are part of the comparison.
    EXTENT_KEY key = KeyOf(shape);
    if (const auto found = extents.find(key); found != extents.end()) {
        return found->second;
    }
    if (extents.size() >= kExtentCacheLimit) {
        extents.clear();
    }
    const SHAPE_EXTENT extent = ComputeRotatedExtent(shape);
    extents.emplace(std::move(key), extent);
    return extent;
}

} // namespace kv
