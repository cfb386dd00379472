#pragma once

#include "geometry/raster/raster_trace.hpp"
#include "geometry/raster/rex_tree.hpp"

#include <cstdint>
#include <functional>
#include <span>

namespace kv {

// A one-bit raster handed to the extraction: rows of rowBits bits padded to
// whole 32-bit words, row 0 on top, a set bit dark; pixelSize in database
// units.
struct REX_RASTER {
    std::span<const std::uint8_t> bits;
    std::int32_t rowBits = 0;
    std::int32_t rows = 0;
    double pixelSize = 0;
};

enum class RexStatus : int { kDone = 0, kBadRaster = 1, kCancelled = 2 };

// The raster's dark areas (joined through sides, never through a corner
// alone) as one root node of items, each an outline with its holes. A raster
// whose row length, rows and byte count disagree is refused before tracing;
// cancel, polled before and after the trace, leaves no tree.
RexStatus rex_extract_polygons(const REX_RASTER& raster, RexTreePtr& tree,
                               const std::function<bool()>& cancel);

// Frees the tree and everything the extraction made for it.
void rex_release_poly_tree(RexTreePtr& tree);

// The record of a packed raster whose pixels are pixelSize database units.
REX_RASTER MakeRexParams(const PACKED_RASTER& raster, double pixelSize);

// The raster's dark areas through the extraction, each a group with its
// holes (RexTreeToGroups), pushed at the head of out; the tree released on
// every path. What the extraction answered.
RexStatus ExtractRasterGroups(const REX_RASTER& raster, GroupListPtr& out,
                              const std::function<bool()>& cancel = {});

} // namespace kv
