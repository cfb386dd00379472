#include "checks/drc/raster_drc.hpp"

#include "board/layers/layer_sets.hpp"
#include "board/store/drc_violations.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_layer_order.hpp"
#include "checks/drc/copper_gaps.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "raster/raster_areas.hpp"
#include "raster/raster_context.hpp"
#include "raster/raster_window.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace kv {

namespace {

// An edge pixel: set, with a side neighbour clear or outside; area its
// area's label.
struct EDGE_PIXEL {
    std::int32_t x = 0;
    std::uint32_t area = 0;
};

// The pixels of the run that the runs of a neighbouring row do not cover,
// appended to out (sorted runs; out may repeat a pixel already listed).
void AddUncovered(const view::PIXEL_RUN& run, std::span<const view::PIXEL_RUN> neighbours,
                  std::vector<std::int32_t>& out) {
    std::int32_t x = run.x0;
    for (const view::PIXEL_RUN& other : neighbours) {
        if (other.x1 < x) {
            continue;
        }
        if (other.x0 > run.x1) {
            break;
        }
        for (; x < other.x0; ++x) {
            out.push_back(x);
        }
        x = std::max(x, other.x1 + 1);
    }
    for (; x <= run.x1; ++x) {
        out.push_back(x);
    }
}

// The edge pixels of the raster, row by row in x order, labelled by
// side-connected area.
std::vector<std::vector<EDGE_PIXEL>> LabelledEdges(const view::RASTER_BUFFER& raster,
                                                   std::int32_t width, std::int32_t rows) {
    const view::RASTER_AREAS areas(raster.Bits(), raster.Stride(), width, rows);
    std::vector<std::vector<EDGE_PIXEL>> edges(static_cast<std::size_t>(rows));
    for (std::int32_t y = 0; y < rows; ++y) {
        const std::span<const view::PIXEL_RUN> runs = areas.Runs(y);
        const std::span<const view::PIXEL_RUN> above =
            y > 0 ? areas.Runs(y - 1) : std::span<const view::PIXEL_RUN>();
        const std::span<const view::PIXEL_RUN> below =
            y + 1 < rows ? areas.Runs(y + 1) : std::span<const view::PIXEL_RUN>();
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const view::PIXEL_RUN& run = runs[i];
            std::vector<std::int32_t> xs{run.x0, run.x1};
            AddUncovered(run, above, xs);
            AddUncovered(run, below, xs);
            std::sort(xs.begin(), xs.end());
            xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
            const std::uint32_t area = areas.AreaOfRun(y, i);
            for (const std::int32_t x : xs) {
                edges[static_cast<std::size_t>(y)].push_back({x, area});
            }
        }
    }
    return edges;
}

// The nearest pair of edge pixels of two areas, in pixels.
struct PIXEL_GAP {
    std::int32_t ax = 0;
    std::int32_t ay = 0;
    std::int32_t bx = 0;
    std::int32_t by = 0;
    std::int64_t squared = 0;
};

// For each two areas the nearest pair of their edge pixels whose centres lie
// closer than reach pixels, nearest first; of equal distances the pair met
// first (rows down, x across).
std::vector<PIXEL_GAP> NearestGaps(const std::vector<std::vector<EDGE_PIXEL>>& edges,
                                   double reach) {
    const auto radius = static_cast<std::int32_t>(std::ceil(reach));
    const double reachSquared = reach * reach;
    const auto rows = static_cast<std::int32_t>(edges.size());
    std::vector<PIXEL_GAP> gaps;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::size_t> pairIndex;
    for (std::int32_t y = 0; y < rows; ++y) {
        for (const EDGE_PIXEL& a : edges[static_cast<std::size_t>(y)]) {
            for (std::int32_t dy = 0; dy <= radius && y + dy < rows; ++dy) {
                const auto& row = edges[static_cast<std::size_t>(y + dy)];
                // Pairs in one row are met from their left pixel only.
                const std::int32_t from = dy == 0 ? a.x + 1 : a.x - radius;
                auto b =
                    std::lower_bound(row.begin(), row.end(), from,
                                     [](const EDGE_PIXEL& p, std::int32_t x) { return p.x < x; });
                for (; b != row.end() && b->x <= a.x + radius; ++b) {
                    const std::int64_t dx = b->x - a.x;
                    const std::int64_t squared = dx * dx + std::int64_t{dy} * dy;
                    if (b->area == a.area || static_cast<double>(squared) >= reachSquared) {
                        continue;
                    }
                    const PIXEL_GAP gap{a.x, y, b->x, y + dy, squared};
                    const auto [at, added] =
                        pairIndex.try_emplace(std::minmax(a.area, b->area), gaps.size());
                    if (added) {
                        gaps.push_back(gap);
                    } else if (squared < gaps[at->second].squared) {
                        gaps[at->second] = gap;
                    }
                }
            }
        }
    }
    std::stable_sort(gaps.begin(), gaps.end(),
                     [](const PIXEL_GAP& a, const PIXEL_GAP& b) { return a.squared < b.squared; });
    return gaps;
}

void ReportGaps(const view::RASTER_WINDOW& frame, const std::vector<PIXEL_GAP>& gaps,
                const SET_OF_SMALL_INTS& layers, const DRC_LIMITS& limits, int boardLayer,
                VIOLATION_SINK& sink) {
    if (gaps.empty()) {
        return;
    }
    const std::unique_ptr<GRP_QT> elements = PadTaggedOutlines(layers);
    for (const PIXEL_GAP& gap : gaps) {
        const auto [ax, ay] = frame.Centre(gap.ax, gap.ay);
        const auto [bx, by] = frame.Centre(gap.bx, gap.by);
        const double centres = std::sqrt(static_cast<double>(gap.squared)) * frame.unitsPerPixel;
        const double distance = std::max(centres - frame.unitsPerPixel, 0.0);
        // The elements are looked up a pixel further into each end's copper:
        // a pixel's centre may lie just outside the outline it was drawn from.
        const double outward = frame.unitsPerPixel / centres;
        const double ox = (bx - ax) * outward;
        const double oy = (by - ay) * outward;
        const std::optional<std::int32_t> code =
            JudgeGap(*elements, limits, {RoundToInt(ax - ox), RoundToInt(ay - oy)},
                     {RoundToInt(bx + ox), RoundToInt(by + oy)},
                     static_cast<std::uint32_t>(std::lround(distance)));
        if (!code) {
            continue;
        }
        // Each pixel reaches half a pixel towards the other.
        const double inset = frame.unitsPerPixel / 2 / centres;
        const double ux = (bx - ax) * inset;
        const double uy = (by - ay) * inset;
        sink.Add(*code, boardLayer, {RoundToInt(ax + ux), RoundToInt(ay + uy)},
                 {RoundToInt(bx - ux), RoundToInt(by - uy)}, distance);
    }
}

std::optional<view::RASTER_WINDOW> FrameOfCopper(const std::optional<lRECT>& frame,
                                                 double pixelSize) {
    SET_OF_SMALL_INTS copper;
    for (int layer = 1; layer <= 255; ++layer) {
        copper.Set(layer, IsShownCopperLayer(layer));
    }
    lRECT box = GetLayerSetExtent(copper, true, true);
    if (frame) {
        box = lRECT::Intersection(box, *frame);
    }
    // Pixels beyond the raster count as clear, so copper cut by the window
    // keeps its edge there.
    return view::RasterWindowOver(box, pixelSize);
}

} // namespace

bool CheckRasterDesignRules(const DRC_PARAMETERS& parameters, const std::optional<lRECT>& frame,
                            double pixelSize, DRC_VIOLATION_ARRAY& violations,
                            const std::function<bool(int boardLayer)>& progress) {
    const DRC_LIMITS limits = LimitsOf(parameters);
    if (limits.LargestGap() == 0 || !(pixelSize > 0)) {
        return true;
    }
    const std::optional<view::RASTER_WINDOW> pixels = FrameOfCopper(frame, pixelSize);
    if (!pixels) {
        return true;
    }
    if (!view::RasterWindowFits(*pixels)) {
        return false;
    }
    view::RASTER_CONTEXT context(static_cast<std::uint32_t>(pixels->width),
                                 static_cast<std::uint32_t>(pixels->rows), pixelSize);
    if (!context.Valid()) {
        ReportError(kErrMessageText, "The raster for the DRC cannot be made");
        return false;
    }
    const double reach = limits.LargestGap() / pixels->unitsPerPixel + 1.0;
    VIOLATION_SINK sink(violations, parameters[kDrcWordMaxErrors]);
    return ForEachCheckedBoardLayer(progress, [&](int boardLayer, const SET_OF_SMALL_INTS& layers) {
        const int rendered = context.RenderLayersOver(layers, pixels->window);
        if (rendered > 0) {
            const std::vector<PIXEL_GAP> gaps =
                NearestGaps(LabelledEdges(context.Raster(), pixels->width, pixels->rows), reach);
            ReportGaps(*pixels, gaps, layers, limits, boardLayer, sink);
        }
        return rendered != 0;
    });
}

} // namespace kv
