/*
 * Renders a list of board layers, and optionally the selection, into one byte block as consecutive
 * one-bit planes. The request is first turned into a coordinate window and a list of layer
 * numbers; a single raster context over that window is then reused for each plane, its rows copied
 * out after every render. RenderBoardLayerOrBanks does one such render into a context the caller
 * supplies.
 */
#include "raster/board_layer_planes.hpp"

#include "board/tables/layer_attributes_scope.hpp"
#include "board/walks/board_layer_order.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/text/strings.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "raster/raster_context.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kv::view {

namespace {

bool AnyLayer(int /*layer*/) {
    return true;
}

// Shows exactly the board layer's layers and renders them: 1 done, 0
// failed, -1 nothing to render.
int RenderOneBoardLayer(RASTER_CONTEXT& context, int boardLayer) {
    SetCurrentBoardLayer(boardLayer);
    PickLayersOfBoardLayer(boardLayer, AnyLayer, false);
    return context.Render();
}

// 10 x U x pixels as the signed 32-bit product it must stay.
std::optional<double> WindowUnits(std::int32_t pixels) {
    // Computed in 64 bits so the limit can be tested before anything overflows. With a factor of
    // 1000, 214748 pixels give 2147480000 and pass, while 214749 give 2147490000 and are refused.
    const std::int64_t product = std::int64_t{10} * ResolutionFactor() * pixels;
    if (pixels < 1 || product > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<double>(product);
}

} // namespace

std::optional<std::vector<int>> ParseBoardLayerList(std::string_view text) {
    MACRO_ARGS list(", ");
    list.keySign = "=";
    list.text = TrimSpace(text);
    std::vector<int> numbers;
    while (!list.IsEmpty()) {
        const int number = std::atoi(list.PopField().c_str());
        // atoi gives 0 for text without a leading number, so such a field is refused along with
        // numbers out of range. One bad field rejects the whole list; order and duplicates are
        // kept, and each entry gets its own plane.
        if (number < 1 || number > 255) {
            return std::nullopt;
        }
        numbers.push_back(number);
    }
    return numbers;
}

std::uint32_t PlaneRowBytes(std::int32_t width) {
    // One bit per pixel, rounded up to whole 16-bit words: a width of 16 takes 2 bytes, 17 takes
    // 4.
    return 2 * ((static_cast<std::uint32_t>(width) + 15) / 16);
}

std::optional<lRECT> BoardLayerPlanesWindow(const BOARD_LAYER_PLANES& request) {
    const std::optional<double> unitsWide = WindowUnits(request.width);
    const std::optional<double> unitsHigh = WindowUnits(request.height);
    // The negated comparison also refuses a NaN resolution, which a test for <= 0 would let
    // through.
    if (!unitsWide || !unitsHigh || !(request.resolution > 0)) {
        return std::nullopt;
    }
    const double pixel = 10.0 * ResolutionFactor() / request.resolution;
    const double dx = std::round(*unitsWide * pixel);
    const double dy = std::round(*unitsHigh * pixel);
    constexpr double kLimit = kMaxCoordinate;
    // Tested before the casts below, since converting a double that is out of range to an integer
    // is undefined.
    if (!(dx < 2 * kLimit) || !(dy < 2 * kLimit)) {
        return std::nullopt;
    }
    const lPOINT half = HalfSize(static_cast<std::uint32_t>(dx), static_cast<std::uint32_t>(dy));
    const double maxX = static_cast<double>(request.centre.x) + half.x;
    const double maxY = static_cast<double>(request.centre.y) + half.y;
    // Both corners are checked as doubles before they are narrowed. The low corner is the high one
    // minus the full size, so an odd size loses nothing to halving: centre 100, half 2 and size 5
    // give 97 to 102.
    if (std::abs(maxX) > kLimit || std::abs(maxY) > kLimit || std::abs(maxX - dx) > kLimit ||
        std::abs(maxY - dy) > kLimit) {
        return std::nullopt;
    }
    return lRECT{static_cast<std::int32_t>(maxX - dx), static_cast<std::int32_t>(maxY - dy),
                 static_cast<std::int32_t>(maxX), static_cast<std::int32_t>(maxY)};
}

std::uint32_t RenderBoardLayerPlanes(const BOARD_LAYER_PLANES& request,
                                     std::span<std::uint8_t> block) {
    const LayerAttributesScope attributes;
    std::optional<lRECT> window = BoardLayerPlanesWindow(request);
    // Every field is read before the first render, so a bad one writes nothing.
    const std::optional<std::vector<int>> boardLayers = ParseBoardLayerList(request.boardLayers);
    if (!window || !boardLayers) {
        return 0;
    }
    RASTER_CONTEXT context({.area = &*window,
                            .resolution = 10.0 * ResolutionFactor() / request.resolution,
                            .layerFilter = AnyLayer,
                            .passFlag = 1});
    if (!context.Valid()) {
        return 0;
    }
    RASTER_BUFFER& raster = context.Raster();
    const std::uint32_t rowBytes = PlaneRowBytes(request.width);
    const std::size_t planes =
        boardLayers->size() + ((request.flags & kPlaneOfSelection) != 0 ? 1 : 0);
    // A negative row count would turn into a huge unsigned number, so it is raised to 0 first.
    const auto rows = static_cast<std::size_t>(std::max(raster.Rows(), 0));
    // The block must hold all planes before any is drawn: width 100 gives 14 bytes a row, so 3
    // planes of 50 rows need 2100 bytes.
    if (rowBytes > raster.Stride() || planes * rows * rowBytes > block.size()) {
        return 0;
    }
    std::uint8_t* out = block.data();
    for (const int boardLayer : *boardLayers) {
        const int rendered = RenderOneBoardLayer(context, boardLayer);
        if (rendered == 0) {
            // Planes already copied stay in the block, so a result of 0 means its contents are not
            // complete.
            return 0;
        }
        if (rendered < 0) {
            // A layer with nothing to render still takes up a blank plane, so later planes keep
            // their place in the request's order.
            out = std::fill_n(out, rows * rowBytes, std::uint8_t{0});
            continue;
        }
        out = raster.CopyRowsTo(out, rowBytes);
    }
    // The selection plane comes last, after those of the listed layers.
    if ((request.flags & kPlaneOfSelection) != 0) {
        if (!context.RenderBankLayers(2)) {
            return 0;
        }
        raster.CopyRowsTo(out, rowBytes);
    }
    raster.End();
    return rowBytes;
}

bool RenderBoardLayerOrBanks(RASTER_CONTEXT& context, int boardLayer, std::uint32_t bankMode) {
    if (!context.Valid()) {
        return false;
    }
    // A negative board layer selects the bank render, and only then does bankMode matter.
    if (boardLayer < 0) {
        return context.RenderBankLayers(bankMode);
    }
    const LayerAttributesScope attributes;
    // Nothing to render (-1) counts as success here; only 0 is a failure.
    return RenderOneBoardLayer(context, boardLayer) != 0;
}

} // namespace kv::view
