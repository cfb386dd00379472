/*
 * Turns each copper board layer's raster into connected areas, writes area labels into the net
 * words of the elements lying on them, and lets CONTOUR_NETS join the labels of the different
 * board layers into nets. The calls build on each other: rnl_init reads the options, rnl_start
 * creates the net store, rnl_put_dcode_data fills the uses, rnl_build_layer_data takes one board
 * layer at a time and rnl_extract_nets settles the final numbers. An export needs only the init
 * and start before it, as it takes its nets from the words. rnl_cleanup drops the store and the
 * uses, after which the D-code, layer and extract calls fail until the next start.
 */
#include "netlist/raster/raster_net_engine.hpp"

#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/dbp_visitors.hpp"
#include "board/walks/region_visitors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "netlist/extract/contour_export.hpp"
#include "netlist/extract/netlist_layer_types.hpp"
#include "netlist/extract/netlist_stackup.hpp"
#include "raster/raster_areas.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

namespace kv {

namespace {

// Where a pixel's centre may miss the element it was drawn from (a polygon's
// vertex, the end of a thin draw), the nearest neighbours are asked, sides
// before corners.
constexpr std::array<std::array<int, 2>, 9> kSampleOrder{
    {{0, 0}, {0, -1}, {-1, 0}, {1, 0}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}}};

// Finds the labelled area under a board point. It holds a reference to the areas, so it must not
// outlive them.
struct LAYER_SAMPLER {
    const view::RASTER_AREAS& areas;
    DPOINT origin;
    double unitsPerPixel;

    // Board y grows upwards and rows grow downwards, hence the swapped difference for y. With the
    // origin at (1000, 5000) and 10 units per pixel, the point (1034, 4966) gives 3.4 both ways
    // and so pixel (3, 3). The first sample that lies in an area wins; nullopt means that none of
    // the nine does.
    std::optional<std::uint32_t> AreaUnder(lPOINT at) const {
        const auto x = std::llround((at.x - origin.x) / unitsPerPixel);
        const auto y = std::llround((origin.y - at.y) / unitsPerPixel);
        for (const auto& [dx, dy] : kSampleOrder) {
            if (const std::optional<std::uint32_t> area = areas.AreaAt(x + dx, y + dy)) {
                return area;
            }
        }
        return std::nullopt;
    }

    // The area under the element's anchor, or under either end of a draw.
    std::optional<std::uint32_t> AreaOf(REGION* region, ELEMENT_RECORD& record) const {
        if (region->kind == kStraight) {
            const END_PTS& ends = static_cast<const STRAIGHT_RECORD&>(record).segment;
            if (auto area = AreaUnder(ends.start)) {
                return area;
            }
            return AreaUnder(ends.end);
        }
        if (region->kind == kArc) {
            // Works on a copy, so making the arc absolute leaves the stored record alone.
            lARC arc = static_cast<const ARC_RECORD&>(record).arc;
            arc.MakeAbsolute();
            if (auto area = AreaUnder(arc.start)) {
                return area;
            }
            return AreaUnder(arc.end);
        }
        return AreaUnder(GetElementAnchor({region, &record}));
    }
};

// The lower-left corner of each area's pixels on the board.
std::vector<lPOINT> AreaCorners(const view::RASTER_AREAS& areas, DPOINT origin,
                                double unitsPerPixel) {
    constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::max();
    std::vector<std::int32_t> left(areas.Count(), kNone);
    std::vector<std::int32_t> bottom(areas.Count(), -1);
    for (std::int32_t y = 0; y < areas.Rows(); ++y) {
        const auto runs = areas.Runs(y);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const std::uint32_t area = areas.AreaOfRun(y, i);
            left[area] = std::min(left[area], runs[i].x0);
            bottom[area] = y;
        }
    }
    std::vector<lPOINT> corners(areas.Count());
    for (std::size_t area = 0; area < corners.size(); ++area) {
        corners[area] = {
            static_cast<std::int32_t>(std::floor(origin.x + (left[area] - 0.5) * unitsPerPixel)),
            static_cast<std::int32_t>(std::floor(origin.y - (bottom[area] + 0.5) * unitsPerPixel))};
    }
    return corners;
}

} // namespace

int RASTER_NET_ENGINE::rnl_init(REX_APP_PARAMS& rex, RNL_PARAM_BLOCK& block) {
    jobName_ = rex.jobName;
    std::string base;
    // The options text takes precedence over the dialog, and a refused text leaves the block as it
    // was. The dialog is asked only for an extraction, and only when one is installed.
    if (rex.optionsText != nullptr) {
        std::string refusal;
        if (!ParseRasterNetOptions(rex.optionsText, block, base, refusal)) {
            ErrorBoxText(refusal);
            return kRnlFailed;
        }
    } else if (const auto& dialog = RasterNetOptionsDialog();
               rex.exportMode == 0 && dialog && !dialog(block)) {
        return kRnlFailed;
    }
    // Without a BaseFilename the net file lands beside the job: "/jobs/a.job" gives the base
    // "/jobs/a" and the file "/jobs/a.f01".
    baseName_ = base.empty() ? std::filesystem::path(jobName_).replace_extension().string() : base;
    eightConnected_ = HasRasterNetOption(block, kRnlEightConnected);
    rex.macroText = RasterNetOptionsText(block);
    if (!base.empty()) {
        rex.macroText += ", BaseFilename=" + base;
    }
    return kRnlDone;
}

int RASTER_NET_ENGINE::rnl_start(REX_APP_PARAMS& rex, RNL_PARAM_BLOCK& block) {
    eightConnected_ = HasRasterNetOption(block, kRnlEightConnected);
    // Copied here, so an extraction must have its raster set up before the start;
    // rnl_build_layer_data refuses a pixel size that is not above zero.
    unitsPerPixel_ = rex.unitsPerPixel;
    rex.resultText.clear();
    const NETLIST_STACKUP drill = CheckShownDrillLayer();
    if (!drill.ok) {
        return kRnlFailed;
    }
    drillLayer_ = drill.drillLayer;
    uses_.clear();
    nets_ = std::make_unique<CONTOUR_NETS>();
    return kRnlDone;
}

int RASTER_NET_ENGINE::rnl_put_dcode_data(const REX_DCODE_DATA& data) {
    if (!nets_ || data.index < 0) {
        return kRnlFailed;
    }
    NoteDCodeUse(uses_, data.index, data.use);
    return kRnlDone;
}

int RASTER_NET_ENGINE::rnl_build_layer_data(const RNL_LAYER_RASTER& raster) {
    // The bits may be longer than needed but not shorter: 1024 bits a row and 100 rows need 12800
    // bytes. The negated comparison also refuses a pixel size that is not a number.
    if (!nets_ || !(unitsPerPixel_ > 0) || raster.bitsPerRow <= 0 || raster.bitsPerRow % 8 != 0 ||
        raster.rows < 0 ||
        raster.bits.size() < static_cast<std::size_t>(raster.bitsPerRow / 8) *
                                 static_cast<std::size_t>(raster.rows)) {
        return kRnlFailed;
    }
    const int boardLayer = raster.boardLayer;
    // The run sends mask and silk board layers as well. They carry no nets, so they are accepted
    // and ignored.
    if (!IsCopperLayerType(BoardLayerType(boardLayer))) {
        return kRnlDone;
    }
    const view::RASTER_AREAS areas(raster.bits.data(),
                                   static_cast<std::size_t>(raster.bitsPerRow / 8),
                                   raster.bitsPerRow, raster.rows, eightConnected_);
    const std::vector<lPOINT> corners = AreaCorners(areas, raster.origin, unitsPerPixel_);
    // Groups are numbered from 1, area 0 becoming group 1. The words written below use the same
    // shift, and the two have to agree. Each group's box is the single corner point, given twice.
    for (std::size_t area = 0; area < corners.size(); ++area) {
        nets_->NoteGroup(boardLayer, static_cast<std::int32_t>(area + 1),
                         {corners[area].x, corners[area].y, corners[area].x, corners[area].y});
    }
    SET_OF_SMALL_INTS copper = LayersOfBoardLayer(boardLayer);
    // Negative and scratch layers are left out, so their elements are not labelled from this
    // raster.
    copper.Filter([](int layer) {
        const LYDESC& desc = LayerDesc(layer);
        return IsCopperLayerType(desc.cfg.type) &&
               (desc.cfg.state & (kLayerNegative | kLayerScratch)) == 0;
    });
    const SET_OF_SMALL_INTS holes = PiercingHoleLayers(boardLayer, drillLayer_);
    const LAYER_SAMPLER sampler{areas, raster.origin, unitsPerPixel_};
    VisitLayerSetRegions(copper.Union(holes), false, true, true, [&](REGION* region) {
        if (!IsDrawn(*region)) {
            return true;
        }
        ForEachRecordData(region, [&](ELEMENT_RECORD& record) {
            std::int32_t* word = GetRecordNetWord(region->kind, &record);
            if (word == nullptr) {
                return;
            }
            // An element that no area is found for keeps its word unchanged.
            if (const std::optional<std::uint32_t> area = sampler.AreaOf(region, record)) {
                *word = WithNetNumber(*word, static_cast<std::int32_t>(*area + 1));
            }
        });
        return true;
    });
    // Recorded now, while the words hold this board layer's labels: a hole layer can pierce
    // several board layers, and a later call then writes other labels into the same words. The
    // test passes routing paths whatever their D-code, and otherwise plated and via holes; a
    // D-code beyond the known uses does not pass.
    nets_->RecordBoardLayer(boardLayer, copper, holes, [this](const REGION& region) {
        if (region.kind == kRoutingPath) {
            return true;
        }
        return region.dcode < uses_.size() && (uses_[region.dcode] == DCodeUse::kPlatedHole ||
                                               uses_[region.dcode] == DCodeUse::kViaHole);
    });
    return kRnlDone;
}

bool RASTER_NET_ENGINE::IsDrawn(const REGION& region) const {
    // A D-code whose use was not sent counts as drawn, unlike in the hole test of
    // rnl_build_layer_data, where it does not count as a hole.
    if (region.dcode >= uses_.size()) {
        return true;
    }
    const DCodeUse use = uses_[region.dcode];
    return use != DCodeUse::kNotUsable && use != DCodeUse::kNonPlatedHole;
}

int RASTER_NET_ENGINE::rnl_extract_nets(REX_APP_PARAMS& rex) {
    if (!nets_) {
        return kRnlFailed;
    }
    // The test accepts each point it is asked about, so no end point is filtered out. This comes
    // before Settle, which numbers the nets and returns their count.
    nets_->MarkEndPoints([](int, lPOINT) { return true; });
    rex.resultText = FormatString("%d nets found", nets_->Settle());
    return kRnlDone;
}

int RASTER_NET_ENGINE::rnl_export_net_list() {
    CEX_APP_PARAMS cex;
    FillCexAppParams(cex, nullptr, false, false);
    return WriteContourNetFile(NetFilePath(), cex, false, drillLayer_) ? kRnlDone : kRnlFailed;
}

// Leaves baseName_ in place, since RasterNetExport still reads it for its message after the
// cleanup.
void RASTER_NET_ENGINE::rnl_cleanup(REX_APP_PARAMS& /*rex*/) {
    nets_.reset();
    uses_.clear();
}

} // namespace kv
