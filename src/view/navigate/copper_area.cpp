/*
 * Measures how much of the view frame is covered by copper, by rastering layers and counting the
 * set pixels. RunCopperArea checks the frame and the layers, then inside a jump guard builds the
 * raster and tiler and hands them to a COPPER_AREA_RUN, which groups the layers as the method asks
 * and fills the shared result. The outer-layer methods temporarily change layer flags and board
 * layers, so those are saved before the run. The remaining functions translate method names, load
 * and store the parameters, format the result and propose layers for a method.
 */
#include "view/navigate/copper_area.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/containers/little_endian.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/keywords.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "raster/raster_context.hpp"
#include "view/navigate/copper_area_pixels.hpp"
#include "view/navigate/copper_area_report.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/render/detached_target.hpp"

#include <algorithm>
#include <array>

namespace kv::view {

namespace {

// The index is the CopperAreaMethod value, and FindCopperAreaMethod returns it as such, so the
// order has to follow the enum.
constexpr std::array<std::string_view, kCopperAreaMethodCount> kMethodNames{
    "Layer by layer", "Combined", "Upper/Lower", "OnlyUpper", "OnlyLower"};

// Layer types the outer-layer methods look for.
constexpr int kCopperUpperType = 5;
// Must stay one above the upper type, as with the soldermask pair below: CopperAreaLayerChoice
// reaches the lower side by adding 1 to the upper type.
constexpr int kCopperLowerType = 6;
constexpr int kSoldermaskUpperType = 9;
constexpr int kSoldermaskLowerType = 10;
constexpr int kFirstDrillType = 1;
constexpr int kLastDrillType = 2;

// A soldermask layer counts only its openings, a drill layer removes copper.
constexpr std::uint8_t kMaskRunFlags = kLayerNegative | kLayerScratch;
constexpr std::uint8_t kDrillRunFlags = kLayerScratch;

// Half the barrel area (pi x d x t) of a plated hole counts for each side.
constexpr double kHalfPi = 1.5707963267948966;

// The raster the tiles are cut from.
constexpr std::uint32_t kTileMegabytes = 4;

// Where the copper-area block keeps its fields.
constexpr std::size_t kThicknessOffset = 0;
// The thickness before it takes four bytes, so the method is the fifth byte of the block.
constexpr std::size_t kMethodOffset = 4;

// Every layer's flags and board layer as they were when the run began, put
// back however it ends.
class CopperLayerAttributesScope {
public:
    CopperLayerAttributesScope() { SaveLayerAttributes(saved_); }
    ~CopperLayerAttributesScope() { RestoreLayerAttributes(saved_); }
    CopperLayerAttributesScope(const CopperLayerAttributesScope&) = delete;
    CopperLayerAttributesScope& operator=(const CopperLayerAttributesScope&) = delete;

private:
    LAYER_SNAPSHOT saved_{};
};

// Gives 0 both when no such layer exists and when it exists but is not picked; the run treats the
// two alike.
int PickedLayerOfType(int low, int high) {
    const int layer = FindLayerOfTypeRange(low, high);
    return layer != 0 && IsLayerPicked(layer) ? layer : 0;
}

SET_OF_SMALL_INTS MembersOnBoardLayer(const SET_OF_SMALL_INTS& layers, int boardLayer) {
    SET_OF_SMALL_INTS members = layers;
    members.Filter([boardLayer](int layer) { return LayerDesc(layer).cfg.bnum == boardLayer; });
    return members;
}

// One run: the frame, the picked layers and what was found so far.
class COPPER_AREA_RUN {
public:
    // Parameters, layers and result are held by reference and must outlive the run; the frame is
    // copied.
    COPPER_AREA_RUN(const COPPER_AREA_PARAMS& params, const SET_OF_SMALL_INTS& layers,
                    const lRECT& frame, double unitsFactor, COPPER_AREA_RESULT& result)
        : params_(params), layers_(layers), frame_(frame), unitsFactor_(unitsFactor),
          result_(result) {}

    double Run(COPPER_TILER& tiler) {
        tiler_ = &tiler;
        switch (params_.method) {
        case kCopperLayerByLayer:
            return LayerByLayer();
        case kCopperCombined:
            return ComputeCopperArea(layers_, 0);
        default:
            return OuterLayers();
        }
    }

    std::uint8_t HoleFlags() const { return holeFlags_; }

private:
    // Layers that share a board layer number are rastered together, so copper overlapping between
    // them counts once. With layers 1 and 3 on board layer 1 and layer 2 on board layer 2, two
    // counts are made: {1, 3}, stored at index 1, and {2}, stored at index 2. The -1 asks for that
    // storing under the first member.
    double LayerByLayer() {
        std::array<bool, 256> boardLayers{};
        layers_.ForEach([&](int layer) { boardLayers[LayerDesc(layer).cfg.bnum] = true; });
        double sum = 0;
        for (int boardLayer = 0; boardLayer < 256; ++boardLayer) {
            if (boardLayers[static_cast<std::size_t>(boardLayer)]) {
                sum += ComputeCopperArea(MembersOnBoardLayer(layers_, boardLayer), -1);
            }
        }
        return sum;
    }

    // Upper/Lower is content with one of the two copper layers, while the single-side methods
    // insist on their own. The sum adds up percentages, so with both sides present it can go
    // beyond 100.
    double OuterLayers() {
        const std::uint8_t method = params_.method;
        result_.upper = PickedLayerOfType(kCopperUpperType, kCopperUpperType);
        result_.lower = PickedLayerOfType(kCopperLowerType, kCopperLowerType);
        const int maskUpper = PickedLayerOfType(kSoldermaskUpperType, kSoldermaskUpperType);
        const int maskLower = PickedLayerOfType(kSoldermaskLowerType, kSoldermaskLowerType);
        const bool found = method == kCopperOnlyLower   ? result_.lower != 0
                           : method == kCopperOnlyUpper ? result_.upper != 0
                                                        : result_.upper != 0 || result_.lower != 0;
        if (!found) {
            ReportError(kErrNoCpxLayer);
            AbortOperation();
        }
        // Set only for the outer-layer methods; PlatedDiameters later relies on it and finds
        // nothing while it is 0.
        drill_ = PickedLayerOfType(kFirstDrillType, kLastDrillType);
        double sum = 0;
        if (method != kCopperOnlyLower) {
            sum += ComputeOuterCopper(result_.upper, maskUpper);
        }
        if (method != kCopperOnlyUpper) {
            sum += ComputeOuterCopper(result_.lower, maskLower);
        }
        return sum;
    }

    // The layer, given the run's flags, joins the copper layer's board layer;
    // it has to come after the copper layer to act on it.
    void JoinCopper(int layer, int copper, std::uint8_t flags, const char* kind) {
        SetLayerFlagBits(layer, true, flags);
        if (layer < copper) {
            ReportError(kErrMustFollowCpxLayers, kind, layer);
            AbortOperation();
        }
        // The shared board layer number is what lets MembersOnBoardLayer pick this layer up with
        // the copper. In an Upper/Lower run the drill layer joins the upper side first and is then
        // moved on to the lower one.
        WritableLayerDesc(layer).cfg.bnum = LayerDesc(copper).cfg.bnum;
    }

    // A side without copper adds 0 and leaves its area at -1, so it still reads as not computed.
    double ComputeOuterCopper(int copper, int mask) {
        if (copper == 0) {
            return 0;
        }
        if (mask != 0) {
            JoinCopper(mask, copper, kMaskRunFlags, "Soldermask");
        }
        if (drill_ != 0) {
            JoinCopper(drill_, copper, kDrillRunFlags, "Padmaster");
        }
        // The members have to be gathered after the joins, or the mask and drill layers would be
        // left out of the count.
        return ComputeCopperArea(MembersOnBoardLayer(layers_, LayerDesc(copper).cfg.bnum), copper);
    }

    // Returns the percentage of the frame and stores the absolute area. The layer tells where to
    // store it: a positive number is the copper layer itself, 0 the combined result, and a
    // negative one the first member of the set.
    double ComputeCopperArea(const SET_OF_SMALL_INTS& members, int layer) {
        if (layer < 0) {
            layer = members.First();
            if (layer <= 0) {
                ReportError(kErrNoPickedLayerVisible);
                AbortOperation();
            }
        }
        const std::string label =
            layer == 0
                ? std::string("Combined")
                : FormatString("Board layer %d ", static_cast<int>(LayerDesc(layer).cfg.bnum));
        const PIXEL_TALLY tally = tiler_->Count(members, frame_, label);
        // The share of set pixels scales the frame area: 250 of 1000 pixels in a frame of 8 square
        // units make 2. The test for 0 also keeps an empty tally from being divided.
        double area = tally.set == 0 ? 0.0
                                     : result_.frameArea * (static_cast<double>(tally.set) /
                                                            static_cast<double>(tally.total));
        // Thickness and diameters are both in database units, hence the squared factor. With 1000
        // units per display unit, a thickness of 20 and diameters adding up to 50000, each side
        // gains 20 x 50000 x 1.5708 / 1000000, about 1.571.
        if (params_.thickness != 0 && params_.method >= kCopperUpperLower) {
            area += static_cast<double>(params_.thickness) * PlatedDiameters() * kHalfPi /
                    (unitsFactor_ * unitsFactor_);
        }
        // The combined result arrives as layer 0 and goes to index 1.
        result_.areas[static_cast<std::size_t>(std::max(layer, 1))] = area;
        return area * 100.0 / result_.frameArea;
    }

    // The diameters of the drill layer's plated holes; the hole flags note
    // which kinds were met.
    double PlatedDiameters() {
        // Each record of a plated flash region is one hole, so three records of a tool with x =
        // 800 add 2400. This is called only with a nonzero thickness; otherwise the hole flags
        // stay 0 as well.
        double diameters = 0;
        if (drill_ == 0) {
            return diameters;
        }
        SET_OF_SMALL_INTS drill;
        drill.Set(drill_, true);
        const DCODE_TABLE& dcodes = *Board().dcodes;
        // Both banks are walked so that a hole counts whether it is selected or not.
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            ForEachRegionInBankLayers(bank, drill, [&](REGION* region) {
                if (region->kind != kFlash) {
                    return;
                }
                const DC_SHAPE& shape = dcodes.Record(region->dcode).shape;
                if (shape.kind != kShapeTool) {
                    return;
                }
                const bool plated = IsToolShapeType0or3(shape);
                for (const ELEMENT_RECORD* record = region->records; record != nullptr;
                     record = record->next) {
                    if (plated) {
                        diameters += shape.x;
                    }
                }
                // Noted once per region and only ever added to, so a second pass for the other
                // side changes nothing.
                holeFlags_ |= plated ? kPlatedHolesFound : kNonPlatedHolesFound;
            });
        }
        return diameters;
    }

    const COPPER_AREA_PARAMS& params_;
    const SET_OF_SMALL_INTS& layers_;
    lRECT frame_;
    double unitsFactor_;
    COPPER_AREA_RESULT& result_;
    COPPER_TILER* tiler_ = nullptr;
    int drill_ = 0;
    std::uint8_t holeFlags_ = 0;
};

} // namespace

std::string_view CopperAreaMethodName(int method) {
    return method >= 0 && method < kCopperAreaMethodCount
               ? kMethodNames[static_cast<std::size_t>(method)]
               : std::string_view();
}

int FindCopperAreaMethod(std::string_view name) {
    for (int method = 0; method < kCopperAreaMethodCount; ++method) {
        if (EqualNoCase(kMethodNames[static_cast<std::size_t>(method)], name)) {
            return method;
        }
    }
    return -1;
}

COPPER_AREA_PARAMS StoredCopperAreaParams(Job& job) {
    const auto& block = job.sideState.Get().copperArea;
    COPPER_AREA_PARAMS params;
    params.thickness = LoadLeI32(block.data() + kThicknessOffset);
    // A stored byte beyond the last method is read as OnlyLower: 9 becomes 4.
    params.method = std::min<std::uint8_t>(block[kMethodOffset], kCopperOnlyLower);
    params.resolution = CamSettings().Get(settings::kCopperAreaResolution);
    return params;
}

void StoreCopperAreaParams(Job& job, const COPPER_AREA_PARAMS& params) {
    auto& block = job.sideState.Get().copperArea;
    StoreLeI32(block.data() + kThicknessOffset, params.thickness);
    block[kMethodOffset] = params.method;
    CamSettings().Set(settings::kCopperAreaResolution, params.resolution);
}

double RunCopperArea(const COPPER_AREA_PARAMS& params, const SET_OF_SMALL_INTS& layers,
                     bool showReport, COPPER_AREA_RESULT& result) {
    result = COPPER_AREA_RESULT{};
    // Zero is a valid area, so -1 marks the layers that were not computed.
    result.areas.fill(-1.0);
    const lRECT frame = TheFrame().rect;
    const double unitsFactor = UnitsPerDisplayUnit();
    // Widened to 64 bits before subtracting, as the extent of a large frame can exceed 32 bits.
    result.frameArea = (static_cast<double>(frame.maxx - std::int64_t{frame.minx}) / unitsFactor) *
                       (static_cast<double>(frame.maxy - std::int64_t{frame.miny}) / unitsFactor);
    // The frame area is the divisor of the percentages later on.
    if (result.frameArea == 0) {
        ReportError(kErrFrameWithoutArea);
        return -1.0;
    }
    SET_OF_SMALL_INTS shown = layers;
    shown.Filter(IsLayerShown);
    if (!shown.HasAny()) {
        ReportError(kErrNoDataToProcess);
        return -1.0;
    }
    // PickedLayerOfType asks IsLayerPicked, so the picked set has to match the layers of this run
    // before it starts.
    SetPickedLayers(shown);
    // Recorded before the work begins: a run that fails later still leaves its macro statement,
    // whereas the two refusals above leave none.
    FileService().RecordMacroStatementCode(kMacroCalculateCopperArea,
                                           {std::string(CopperAreaMethodName(params.method)),
                                            params.resolution, params.thickness, showReport});
    RunWithLongJumpGuard(
        [&](int) {
            // Declared first and so destroyed last, after the tiler, the raster and the detached
            // target are gone.
            const CopperLayerAttributesScope attributes;
            const DetachedTargetScope detached;
            lRECT area = frame;
            RASTER_CONTEXT context(
                {.area = &area, .resolution = params.resolution, .maxMegabytes = kTileMegabytes});
            if (!context.Valid()) {
                return;
            }
            COPPER_TILER tiler(context);
            COPPER_AREA_RUN run(params, shown, frame, unitsFactor, result);
            const double sum = run.Run(tiler);
            WriteCopperAreaReport(params, result, run.HoleFlags(), showReport);
            // Stored as the very last step; leaving earlier, through an invalid raster or an
            // abort, keeps the -1 that stands for failure.
            result.sum = sum;
        },
        false, 0);
    return result.sum;
}

// Layer 1 with an area of 1.5 in a frame of 6 reads "1)  25.0%   1.500".
std::string CopperAreaValuesText(const COPPER_AREA_RESULT& result, int method) {
    if (result.sum < 0) {
        return "?";
    }
    std::string text;
    for (const int layer : CopperAreaRows(result, method)) {
        const double area = result.areas[static_cast<std::size_t>(layer)];
        if (!text.empty()) {
            text += ", ";
        }
        text += FormatString("%d) %5.1f%% %7.3f", layer, area * 100.0 / result.frameArea, area);
    }
    return text;
}

SET_OF_SMALL_INTS CopperAreaLayerChoice(int method) {
    SET_OF_SMALL_INTS set;
    std::array<bool, 256> boardTaken{};
    // The first layer offered for a board layer wins and later ones on the same number are
    // dropped; 0, meaning no such layer, is ignored.
    const auto take = [&](int layer) {
        const std::uint8_t board = LayerDesc(layer).cfg.bnum;
        if (layer != 0 && !boardTaken[board]) {
            boardTaken[board] = true;
            set.Set(layer, true);
        }
    };
    if (method == kCopperUpperLower) {
        // The lower side (1) goes first, and on each side copper before soldermask, so a mask that
        // shares its copper's board layer is not added.
        for (const int side : {1, 0}) {
            take(FindLayerOfTypeRange(kCopperUpperType + side, kCopperUpperType + side));
            take(FindLayerOfTypeRange(kSoldermaskUpperType + side, kSoldermaskUpperType + side));
        }
        const int drill = FindLayerOfTypeRange(kFirstDrillType, kLastDrillType);
        if (drill != 0) {
            // Set directly, past the one-per-board-layer rule, so the drill layer is offered even
            // if its board layer is already taken.
            set.Set(drill, true);
        }
        return set;
    }
    for (int layer = 1; layer <= 255; ++layer) {
        if (IsLayerShown(layer)) {
            take(layer);
        }
    }
    return set;
}

} // namespace kv::view
