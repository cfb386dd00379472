#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "geometry/raster/raster_context.hpp"
#include "geometry/records/poly_record.hpp"
#include "raster/raster_painter.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace kv::view {

// Vertices above which a polygon primitive is refused (not drawn).
inline constexpr std::int32_t kMaxPrimitiveVertices = 20000;

// One run of set pixels of a stamp, relative to its centre pixel.
struct STAMP_RUN {
    std::int32_t dy = 0;
    std::int32_t x1 = 0;
    std::int32_t x2 = 0;
};

// A flash aperture drawn from its primitive description (turned as the shape
// is): rasterised once per group into the scratch raster, paint primitives
// setting and scratch primitives clearing, and kept as runs that each flash
// writes at its position.
class FLASH_STAMP {
public:
    // Takes the shape's primitives and their reach at the scale; false when
    // it has none.
    bool Build(const DC_SHAPE& shape, double scale);
    // Half the stamp's size in pixels, either way.
    std::int32_t HalfWidth() const { return halfWidth_; }
    std::int32_t HalfHeight() const { return halfHeight_; }
    bool HasScratch() const { return hasScratch_; }
    // Rasterises the primitives into the painter's scratch raster and keeps
    // the runs; the painter's mode is put back.
    void Rasterise(RASTER_PAINTER& painter);
    bool Ready() const { return ready_; }
    // The runs written through the painter's current span writer; the
    // rasteriser keeps x and y within a billion pixels.
    void StampAt(RASTER_PAINTER& painter, std::int32_t x, std::int32_t y) const;
    // The primitives filled with their origin at the continuous pixel point
    // (x, y) straight through the painter, for a shape larger than the raster;
    // scratch primitives clear only in a plane of their own, which is then
    // ORed into the shared raster.
    void DrawDirect(RASTER_PAINTER& painter, double x, double y) const;

private:
    void FillPrimitives(RASTER_PAINTER& painter, kv::RASTER_CONTEXT& fill, double originX,
                        double originY) const;

    std::vector<std::vector<std::uint8_t>> primitives_;
    double scale_ = 1.0;
    std::int32_t halfWidth_ = 0;
    std::int32_t halfHeight_ = 0;
    bool hasScratch_ = false;
    bool ready_ = false;
    std::vector<STAMP_RUN> runs_;
};

// The primitive's area filled through the fill context with the primitive's
// point (0, 0) at the scan point (originX, originY), scale scan units per
// database unit; polygon primitives of more than kMaxPrimitiveVertices vertices
// and damaged ones draw nothing.
void FillPrimitive(kv::RASTER_CONTEXT& fill, std::span<const std::uint8_t> primitive, double scale,
                   double originX, double originY);

} // namespace kv::view
