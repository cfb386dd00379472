/*
 * Finds the first place where two layers differ by drawing both at one scale, combining the
 * pictures with exclusive or and searching the result for a solid square. The tolerance decides
 * the pixel size, which decides the scale and the square's radius, and these decide the window, so
 * the steps have to run in this order. No result means no difference of that size; shortage of
 * memory and failed drawing leave as exceptions, which CompareLayerPair handles.
 */
#include "board/layers/layer_sets.hpp"
#include "checks/compare/layer_compare.hpp"
#include "checks/compare/raster_difference.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "raster/raster_context.hpp"
#include "raster/view_rasters.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kv {

namespace {

// The layer drawn over the window and merged into the raster, a blank one
// on the first layer: copied in, or with exclusive or. A layer without data
// draws nothing.
void RenderLayerInto(view::RASTER_CONTEXT& context, int layer, const lRECT& window,
                     COMPARE_RASTER& out, bool exclusiveOr) {
    SET_OF_SMALL_INTS layers;
    layers.Set(layer, true);
    // Three outcomes: zero is a failure, a negative number means the layer has no data, and a
    // positive one means it was drawn.
    const int rendered = context.RenderLayersOver(layers, window);
    if (rendered == 0) {
        ThrowError("Layer %d could not be drawn", layer);
    }
    // The output stays as it was, so when b is empty everything drawn on a remains as difference.
    if (rendered < 0) {
        return;
    }
    const view::RASTER_BUFFER& shared = context.Raster();
    // The two buffers may differ in stride and height, so rows are addressed separately and only
    // the common part is merged.
    const std::size_t bytes = std::min<std::size_t>(shared.Stride(), out.Stride());
    const int rows = std::min(shared.Rows(), out.rows);
    for (int y = 0; y < rows; ++y) {
        std::uint8_t* to = out.bytes.data() + static_cast<std::size_t>(y) * out.Stride();
        const std::uint8_t* from = shared.Bits() + static_cast<std::size_t>(y) * shared.Stride();
        if (!exclusiveOr) {
            std::memcpy(to, from, bytes);
            continue;
        }
        // A bit stays set where exactly one layer covers it: 1100 with 1010 gives 0110.
        for (std::size_t i = 0; i < bytes; ++i) {
            to[i] ^= from[i];
        }
    }
}

// Widens before subtracting, as a span from -1.5 to 1.5 billion units would overflow 32 bits.
std::int32_t RasterPixels(std::int32_t low, std::int32_t high, double pixelsPerUnit) {
    return static_cast<std::int32_t>(std::round((static_cast<double>(high) - low) * pixelsPerUnit));
}

} // namespace

std::optional<lPOINT> RasterCompareLayers(int a, int b, std::int32_t tolerance,
                                          const std::optional<lRECT>& frame) {
    const CBusyScope busy(1);
    WorkingStatus("Comparing layers %d and %d", a, b);
    SET_OF_SMALL_INTS both;
    both.Set(a, true);
    both.Set(b, true);
    lRECT box = GetLayerSetExtent(both, true, true);
    if (frame) {
        box = lRECT::Intersection(box, *frame);
    }
    // Also taken when the frame misses both layers.
    if (box.maxx <= box.minx || box.maxy <= box.miny) {
        return std::nullopt;
    }
    const double unitsPerMil = UnitsPerMil();
    const std::optional<double> pixelSize =
        ChooseComparePixelSize(box, tolerance / unitsPerMil, unitsPerMil);
    if (!pixelSize) {
        ThrowError("Insufficient memory for given tolerance: %s", FormatLengthDouble(tolerance));
    }
    // The raster context's scale: its resolution unit is 10 resolution units.
    const double pixelsPerUnit = 1.0 / (10.0 * ResolutionFactor() * *pixelSize);
    const int r = DifferenceSquareRadius(tolerance * pixelsPerUnit);
    const lRECT window = PaddedCompareBox(box, r, pixelsPerUnit);
    const std::int32_t width = RasterPixels(window.minx, window.maxx, pixelsPerUnit);
    const std::int32_t rows = RasterPixels(window.miny, window.maxy, pixelsPerUnit);

    view::RASTER_CONTEXT context(static_cast<std::uint32_t>(width),
                                 static_cast<std::uint32_t>(rows), *pixelSize);
    if (!context.Valid()) {
        ThrowError("Insufficient memory for given tolerance: %s", FormatLengthDouble(tolerance));
    }
    COMPARE_RASTER difference(width, rows);
    // Both layers go through the one raster of the context, so a has to be copied out before b is
    // drawn. The shared window makes equal pixels mean equal places.
    RenderLayerInto(context, a, window, difference, false);
    RenderLayerInto(context, b, window, difference, true);
    const std::optional<RASTER_PIXEL> pixel = FindFirstDifference(difference, r);
    if (!pixel) {
        return std::nullopt;
    }
    // The context centres the window on the raster, rows running down.
    const lPOINT centre = window.Centre();
    // With a width of 101 the middle column is 50, so at 0.5 pixels per unit a hit in column 60
    // lies 20 units right of the centre. Rows count downwards, which is why dy is subtracted
    // below.
    const double dx = (pixel->x - (width - 1) / 2) / pixelsPerUnit;
    const double dy = (pixel->y - (rows - 1) / 2) / pixelsPerUnit;
    return lPOINT{static_cast<std::int32_t>(std::lround(centre.x + dx)),
                  static_cast<std::int32_t>(std::lround(centre.y - dy))};
}

} // namespace kv
