/*
 * Measures how much of a frame is covered by rendering it tile by tile and counting set pixels.
 * Count lays a grid of whole pixels over the frame, turns each tile back into a window in board
 * coordinates and sums the tallies. CountTile renders that window once for each board layer and
 * merges the renders into a raster of its own. Each render is read from the view's shared raster,
 * so it has to be merged before the next one starts.
 */
#include "view/navigate/copper_area_pixels.hpp"

#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/messages.hpp"
#include "raster/raster_context.hpp"
#include "raster/view_rasters.hpp"
#include "view/navigation/view_state.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv::view {

namespace {

// The members of the set, one set per board layer in ascending order.
std::vector<SET_OF_SMALL_INTS> SplitByBoardLayer(const SET_OF_SMALL_INTS& layers) {
    // Slots are indexed by board number, so walking them gives the order without a sort.
    std::array<SET_OF_SMALL_INTS, 256> byBoard{};
    layers.ForEach([&byBoard](int layer) { byBoard[LayerDesc(layer).cfg.bnum].Set(layer, true); });
    std::vector<SET_OF_SMALL_INTS> groups;
    for (const SET_OF_SMALL_INTS& group : byBoard) {
        if (group.HasAny()) {
            groups.push_back(group);
        }
    }
    return groups;
}

} // namespace

// A raster of zero width or rows still gives one-pixel tiles, so Count never divides by zero and
// its loops move forward.
COPPER_TILER::COPPER_TILER(RASTER_CONTEXT& context)
    : context_(context), tileWidth_(std::max<std::int64_t>(context.Raster().Width(), 1)),
      tileHeight_(std::max<std::int64_t>(context.Raster().Rows(), 1)) {}

PIXEL_TALLY COPPER_TILER::Count(const SET_OF_SMALL_INTS& layers, const lRECT& frame,
                                const std::string& label) {
    const PIXEL_SCALE scale = RasterRenderer().PixelScale();
    // The frame's edges are rounded to pixels once and the tiles stepped in pixels, so
    // neighbouring tiles share an edge and no pixel enters the total twice.
    const std::int64_t x0 = RoundWide(frame.minx * scale.x);
    const std::int64_t x1 = RoundWide(frame.maxx * scale.x);
    const std::int64_t y0 = RoundWide(frame.miny * scale.y);
    const std::int64_t y1 = RoundWide(frame.maxy * scale.y);
    // Rounds up: 2500 pixels in tiles of 1000 give (2500 + 999) / 1000 = 3 columns. An empty frame
    // gives 0, but then the loops don't run and the percentage is never divided.
    const std::int64_t tiles =
        ((x1 - x0 + tileWidth_ - 1) / tileWidth_) * ((y1 - y0 + tileHeight_ - 1) / tileHeight_);
    PIXEL_TALLY tally;
    std::int64_t k = 0;
    for (std::int64_t tx = x0; tx < x1; tx += tileWidth_) {
        for (std::int64_t ty = y0; ty < y1; ty += tileHeight_) {
            ++k;
            WorkingStatus("%s: %d%%", label,
                          static_cast<int>(std::lround(static_cast<double>(k) * 100.0 /
                                                       static_cast<double>(tiles))));
            AbortIfCancelled();
            // The last column and row stop at the frame: with 2500 pixels the third tile runs from
            // 2000 to 2500.
            const std::int64_t tx1 = std::min(tx + tileWidth_, x1);
            const std::int64_t ty1 = std::min(ty + tileHeight_, y1);
            const lRECT window{RoundClamped(static_cast<double>(tx) / scale.x),
                               RoundClamped(static_cast<double>(ty) / scale.y),
                               RoundClamped(static_cast<double>(tx1) / scale.x),
                               RoundClamped(static_cast<double>(ty1) / scale.y)};
            tally.set += CountTile(layers, window);
            tally.total += static_cast<std::uint64_t>((tx1 - tx) * (ty1 - ty));
        }
    }
    return tally;
}

std::uint64_t COPPER_TILER::CountTile(const SET_OF_SMALL_INTS& layers, const lRECT& window) {
    RASTER_BUFFER& shared = ViewRasters().shared;
    RASTER_BUFFER combined;
    int drawn = 0;
    for (const SET_OF_SMALL_INTS& group : SplitByBoardLayer(layers)) {
        const int rendered = context_.RenderLayersOver(group, window);
        // Zero ends the whole operation; a negative result only leaves this board layer out.
        if (rendered == 0) {
            AbortOperation();
        }
        if (rendered < 0) {
            continue;
        }
        // Sized after the first render that drew, so that it matches the shared raster it is
        // merged with.
        if (drawn++ == 0) {
            combined.SetSize(shared.Width(), static_cast<std::uint32_t>(shared.Rows()));
            combined.Clear();
        }
        // ORing counts a pixel covered on several board layers once.
        shared.OrInto(combined);
    }
    return drawn == 0 ? 0 : combined.CountSetPixels();
}

} // namespace kv::view
