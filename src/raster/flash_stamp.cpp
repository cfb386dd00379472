/*
 * Fills an aperture's primitives at twice the pixel resolution and replays the result at each
 * flash. Build must come first: it copies the primitives and measures their reach. Rasterise then
 * draws them once into the painter's scratch raster and collects runs of set pixels, which StampAt
 * writes at a position. DrawDirect needs no runs and fills the primitives again on each call. Both
 * ways of filling depend on the painter's span mode, which decides the raster that is set or
 * cleared.
 */
#include "raster/flash_stamp.hpp"

#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "geometry/raster/polygon_fill.hpp"
#include "raster/fine_spans.hpp"
#include "raster/pixel_map.hpp"

#include <algorithm>
#include <cmath>

namespace kv::view {

namespace {

bool IsPaint(std::span<const std::uint8_t> primitive) {
    return primitive[0] == kPrimPaint;
}

// A polygon primitive: type, polarity, a 16-bit count, then 8 bytes a vertex.
std::size_t PolygonVertexCount(std::span<const std::uint8_t> primitive) {
    // Taken from the length, not from the stored count: 28 bytes hold (28 - 4) / 8 = 3 vertices.
    return primitive.size() < 4 ? 0 : (primitive.size() - 4) / 8;
}

} // namespace

void FillPrimitive(kv::RASTER_CONTEXT& fill, std::span<const std::uint8_t> primitive, double scale,
                   double originX, double originY) {
    const std::uint8_t type = primitive[1];
    // Reading the type needs at least two bytes; Build keeps no shorter primitive. The size test
    // comes before the conversion, so a refused polygon costs no work.
    if ((type == kPrimPolygon || type == kPrimPolygonAlt) &&
        PolygonVertexCount(primitive) > static_cast<std::size_t>(kMaxPrimitiveVertices)) {
        return;
    }
    const GroupListPtr group = PrimitiveToPolyGroup(primitive);
    if (group == nullptr) {
        return;
    }
    std::vector<lPOLY> pixels;
    for (const lPOLY* poly = group->polys; poly != nullptr; poly = poly->next) {
        pixels.emplace_back();
        PolygonToPixels(*poly, scale, {0.0, 0.0}, originX, originY, pixels.back());
    }
    // Linked only once the vector has stopped growing, since growth moves the polygons and would
    // leave the next pointers dangling.
    for (std::size_t i = 0; i + 1 < pixels.size(); ++i) {
        pixels[i].next = &pixels[i + 1];
    }
    FillPolygonChain(fill, pixels.data());
}

bool FLASH_STAMP::Build(const DC_SHAPE& shape, double scale) {
    primitives_.clear();
    runs_.clear();
    hasScratch_ = false;
    // Runs from an earlier shape are gone, so the stamp is not ready until Rasterise has run
    // again.
    ready_ = false;
    scale_ = scale;
    const SHAPE_PRIMITIVES primitives = GetShapePrimitivesRotated(shape);
    if (primitives.list == nullptr) {
        return false;
    }
    lRECT box = kEmptyRect;
    ForEachPrimitive(ViewOf(*primitives.list), [&](std::span<const std::uint8_t> primitive) {
        if (primitive.size() >= 2 && primitive[1] != kPrimGap) {
            primitives_.emplace_back(primitive.begin(), primitive.end());
            hasScratch_ = hasScratch_ || !IsPaint(primitive);
            box.Include(PrimitiveBox(primitive));
        }
        return true;
    });
    if (primitives_.empty() || box.IsInverted()) {
        return false;
    }
    // The stamp is symmetric about the flash point, so the farther side counts: a box from -12 to
    // 30 at scale 0.5 gives 15 + 1 = 16 pixels. The cap keeps twice the result plus one within 32
    // bits.
    const auto reach = [scale](double a, double b) {
        return static_cast<std::int32_t>(
            std::min(std::ceil(std::max(std::abs(a), std::abs(b)) * scale) + 1.0, 1.0e9));
    };
    halfWidth_ = reach(box.minx, box.maxx);
    halfHeight_ = reach(box.miny, box.maxy);
    return true;
}

void FLASH_STAMP::FillPrimitives(RASTER_PAINTER& painter, kv::RASTER_CONTEXT& fill, double originX,
                                 double originY) const {
    for (const std::vector<std::uint8_t>& primitive : primitives_) {
        // Primitives are filled in list order, as a clearing one removes what was painted before
        // it. With paint alone the mode is left as the caller set it.
        if (hasScratch_) {
            painter.SetSpanMode(IsPaint(primitive) ? kSpanScratchSet : kSpanScratchClear);
        }
        FillPrimitive(fill, primitive, 2 * scale_, originX, originY);
    }
    // The shared mode is left behind whatever was set before, so Rasterise puts its caller's mode
    // back itself.
    painter.SetSpanMode(kSpanSharedSet);
}

void FLASH_STAMP::Rasterise(RASTER_PAINTER& painter) {
    runs_.clear();
    ready_ = true;
    RASTER_BUFFER& plane = painter.Scratch();
    const auto width = static_cast<std::uint32_t>(2 * halfWidth_ + 1);
    const auto height = static_cast<std::uint32_t>(2 * halfHeight_ + 1);
    plane.SetSize(width, height);
    plane.Clear();
    FINE_SPANS spans(painter);
    kv::RASTER_CONTEXT fill = FineFillContext(spans, width, height);
    const std::uint32_t mode = painter.SetSpanMode(kSpanScratchSet);
    // The flash point goes to the middle of the centre pixel: a half width of 16 gives FineX(16.5)
    // = 32, the fine column of pixel 16's centre.
    FillPrimitives(painter, fill, FineX(halfWidth_ + 0.5), FineY(halfHeight_ + 0.5));
    painter.SetSpanMode(mode);
    for (std::uint32_t row = 0; row < height; ++row) {
        for (std::uint32_t x = 0; x < width; ++x) {
            if (!plane.GetPixel(x, row)) {
                continue;
            }
            std::uint32_t end = x;
            while (end + 1 < width && plane.GetPixel(end + 1, row)) {
                ++end;
            }
            runs_.push_back({static_cast<std::int32_t>(row) - halfHeight_,
                             static_cast<std::int32_t>(x) - halfWidth_,
                             static_cast<std::int32_t>(end) - halfWidth_});
            // The loop's own step then passes the pixel after the run, already known to be clear
            // or past the row.
            x = end;
        }
    }
}

void FLASH_STAMP::StampAt(RASTER_PAINTER& painter, std::int32_t x, std::int32_t y) const {
    for (const STAMP_RUN& run : runs_) {
        painter.FillSpan(y + run.dy, x + run.x1, x + run.x2);
    }
}

void FLASH_STAMP::DrawDirect(RASTER_PAINTER& painter, double x, double y) const {
    RASTER_BUFFER& shared = painter.Shared();
    FINE_SPANS spans(painter);
    kv::RASTER_CONTEXT fill = FineFillContext(spans, shared.Width(), shared.Rows());
    if (!hasScratch_) {
        FillPrimitives(painter, fill, FineX(x), FineY(y));
        return;
    }
    RASTER_BUFFER& plane = painter.Scratch();
    plane.SetSize(shared.Width(), shared.Height());
    plane.Clear();
    FillPrimitives(painter, fill, FineX(x), FineY(y));
    plane.OrInto(shared);
}

} // namespace kv::view
