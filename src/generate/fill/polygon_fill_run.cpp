/*
 * Turns a fill request and the kept options into a FILL_STATE and runs the fill engine over the
 * requested layers inside one edit step. RunPolygonFill records the macro statement, folds the
 * fill kind into option bits and opens the step; FillWithPen then defines the pen and derives
 * pitch, offsets and angles. FillDestinationLayers rebuilds the polygons layer by layer, groups
 * them and hands them to FillPolygons, with state.storeSegment leading the traces into
 * TRACE_STORE. The open ends and finds of the layers are judged together once the walk has ended.
 */
#include "generate/fill/polygon_fill_run.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/walks/action_loop.hpp"
#include "convert/fill_driver.hpp"
#include "convert/polygon_rebuild.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "generate/fill/polygon_fill.hpp"
#include "geometry/polygon/polygon_nesting.hpp"

#include <array>
#include <cmath>

namespace kv::polyfill {

namespace {

// The driver's style for the polygon fill: islands filled too, outlines by
// the fill's outline mode, the crosshatch as the second direction.
constexpr std::int32_t kPolygonFillStyle = 7;

// The pen's record index, or kNoDCode after a refusal (already reported).
std::uint32_t DefinePen(std::uint32_t dcode, std::int32_t size) {
    DCODE_TABLE& table = BoardDCodes();
    const auto number = static_cast<std::int32_t>(dcode);
    if (!table.DefineDCodeAsk(number, MakeShape(kShapeRound, size, 0))) {
        return kNoDCode;
    }
    // Sizes 0 and 1 halve to a radius of 0, so 2 is the smallest size that passes.
    if (size / 2 < 1) {
        ReportError(kErrCannotFillWithDCode, number);
        return kNoDCode;
    }
    return table.GetDCodeIndex(number);
}

// The second pen D(n+1) when it can ring the outlines: round, narrower than
// the pen and at least 2 units wide (a narrower one would ring for ever).
void SetSecondPen(FILL_STATE& state, std::uint32_t dcode) {
    const auto number = static_cast<std::int32_t>(dcode) + 1;
    const DIX_DESC* record = BoardDCodes().FindDCode(number);
    const char* refusal = nullptr;
    // A missing record shares this refusal, and the null test comes first because the later
    // branches read the record. Radii are compared after integer halving: a pen of 11 and a second
    // pen of 10 both give 5, so the second is refused, while 9 gives 4 and is taken.
    if (record == nullptr || record->shape.VisibleKind() != kShapeRound) {
        refusal = "Not circular";
    } else if (record->shape.x / 2 >= state.penRadius) {
        refusal = "must be smaller than first";
    } else if (record->shape.x / 2 < 1) {
        refusal = "too small";
    }
    if (refusal != nullptr) {
        // A refusal here only informs: the second pen fields keep their values and the fill goes
        // on with the first pen.
        AskWarning(kWarnSecondDCodeUnused, kInformOnly, number, refusal);
        return;
    }
    state.secondPenDCode = BoardDCodes().GetDCodeIndex(number);
    state.secondPenRadius = record->shape.x / 2;
    state.secondPenNumber = number;
}

// Where the traces of the layers go, one REGION per layer and pen.
class TRACE_STORE {
public:
    // Makes the next trace open a new REGION even when layer and pen are unchanged.
    void Reset() { open_ = false; }
    void Store(const END_PTS& segment, std::uint32_t dcode) {
        const int layer = Board().action.destinationLayer;
        // The REGION is opened by the first trace that needs it, so a polygon list without traces
        // opens none.
        if (!open_ || layer != layer_ || dcode != dcode_) {
            OpenRegion({kNewUnselectedBank, layer, 0}, kStraight, dcode);
            open_ = true;
            layer_ = layer;
            dcode_ = dcode;
        }
        AddStraightElement(segment);
    }

private:
    bool open_ = false;
    int layer_ = 0;
    std::uint32_t dcode_ = kNoDCode;
};

// What the searches of all layers saw.
struct SEARCH_RESULT {
    bool found = false;
    int openFlag = kNoOpenEndReported;
    lPOINT openEnd{kNoOpenEnd, kNoOpenEnd};
};

void ClearDestinations(const POLYGON_FILL_REQUEST& request) {
    // Counts along with the visited source layers: sources 3 and 7 with a first destination of 10
    // clear 10 and 11. The counter also advances past a skipped layer, which keeps the pairing.
    int destination = static_cast<int>(request.destination);
    request.layers.ForEach([&](int layer) {
        if (request.destination == 0) {
            return;
        }
        if (destination != layer && destination <= 255) {
            for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
                ClearLayerEntryWithUndo(BankLayerEntry(bank, destination), true);
            }
        }
        ++destination;
    });
}

bool ReportSearch(const SEARCH_RESULT& result, const POLYGON_FILL_REQUEST& request) {
    // Once polygons were found, an open end counts only if vertices were dropped for it. With none
    // found, any reported open end counts and takes the place of the plain error about missing
    // polygons.
    const bool open = result.found ? result.openFlag == kOpenEndDroppedVertices
                                   : result.openFlag != kNoOpenEndReported;
    if (open) {
        BoardViewService().ShowPoint(result.openEnd);
        ReportError(kErrOpenPolygonAt,
                    FormatPointInUnits(result.openEnd.x, result.openEnd.y, ", ", true));
        return false;
    }
    if (!result.found) {
        ReportError(kErrNoPolygonsFound, request.frame != nullptr ? " inside frame" : "");
        return false;
    }
    SetStatusText("Done");
    return true;
}

bool FillDestinationLayers(FILL_STATE& state, const POLYGON_FILL_OPTIONS& options,
                           const POLYGON_FILL_REQUEST& request) {
    if (request.clearFirst) {
        ClearDestinations(request);
    }
    TRACE_STORE store;
    // The callback refers to the local store, so the state must not store segments after this
    // method has returned.
    state.storeSegment = [&store](const END_PTS& segment, std::uint32_t dcode) {
        store.Store(segment, dcode);
    };
    FILL_SETTINGS driver;
    driver.outlinePolygons = options.outlineMode != 0;
    SEARCH_RESULT result;
    const auto fillLayer = [&]() {
        // Each layer gets a rebuild of its own, so the open end flag read below tells of this
        // layer alone.
        POLYGON_REBUILD rebuild(state);
        InitRebuildOptions(rebuild, options.gapMode);
        const bool found =
            FindPolygonsOfFillIds(rebuild, request.frame, [&](POINT_POLYGON_LIST& list) {
                SortAndGroupPolygons(list, static_cast<NESTING_MODE>(options.nestingMode),
                                     RebuildNestingOptions(rebuild));
                store.Reset();
                state.destinationLayer = Board().action.destinationLayer;
                FillPolygons(state, list, driver);
            });
        result.found = result.found || found;
        // The strict comparison keeps the first of several equal flags, so flag and point come
        // from the same, earliest layer.
        if (rebuild.openEndFlag > result.openFlag) {
            result.openFlag = rebuild.openEndFlag;
            result.openEnd = rebuild.openEnd;
        }
        return found;
    };
    ForEachLayerOfSetCommitted(fillLayer, static_cast<int>(request.destination),
                               static_cast<int>(request.destination),
                               [&request](int layer) { return request.layers.IsMember(layer); });
    return ReportSearch(result, request);
}

// The fill of the request's layers with the pen, the kind's options in work.
bool FillWithPen(const POLYGON_FILL_OPTIONS& options, const POLYGON_FILL_REQUEST& request,
                 std::uint32_t work) {
    const bool crosshatch = request.kind == FILL_KIND::Crosshatched;
    const std::uint32_t pen = DefinePen(request.dcode, request.size);
    if (pen == kNoDCode) {
        return false;
    }
    const bool hatch = request.kind == FILL_KIND::Hatched || crosshatch;
    // Hatch spacing acts as a negative overlap: a pen of 100 with spacing 40 gets pitch 140 and
    // leaves 40 clear between traces, while a solid fill with overlap 10 gets pitch 90.
    const std::int32_t overlap = hatch ? -options.hatchSpacing : options.overlap;
    FILL_STATE state;
    state.style = kPolygonFillStyle;
    state.fillOptions = work;
    state.penDCode = pen;
    state.penDiameter = request.size;
    state.penRadius = request.size / 2;
    state.shortestSpan = options.shortestTrace;
    if ((work & kFillTwoDCodes) != 0 && options.outlineMode != 0) {
        SetSecondPen(state, request.dcode);
    }
    state.grid = RoundingGrid(options.roundDecimals);
    // RunPolygonFill sets the inside bit and drops the over bit for Inside Elements, and drops the
    // inside bit for the other kinds, so this is false just for Inside Elements.
    state.inward = (work & kFillOverElements) != 0 || (work & kFillInsideElements) == 0;
    // Taken in 64 bits because size plus spacing can pass the 32-bit range; the result is cut to
    // INT32_MAX below. An overlap equal to the size gives 0 and is refused, since the lines would
    // not advance.
    const std::int64_t pitch = std::int64_t{request.size} - overlap;
    if (pitch <= 0) {
        ErrorBox("Overlap exceeds fill size");
        return false;
    }
    state.pitch1 = static_cast<std::int32_t>(std::min<std::int64_t>(pitch, INT32_MAX));
    state.overlapNotNegative = overlap >= 0;
    state.firstAngle = options.angle;
    state.secondAngle = crosshatch && options.hatchSpacing > 0 ? options.crosshatchAngle : 0;
    state.singleDirection = !crosshatch;
    state.outlinesOnly = options.outlineMode == 1;
    state.gapTolerance = options.gapTolerance;
    state.options = work & (kFillDropDuplicateDraws | kFillRework);
    state.polygonClearance = options.polygonClearance;
    // Offsets apply to the pen's centre: clearance 10 and radius 5 give 15, which keeps the
    // trace's edge 10 away. Inside Elements turns this into -15 below.
    state.polygonOffset = options.polygonClearance + state.penRadius;
    state.elementOffset = options.elementClearance + state.penRadius;
    if (!state.inward) {
        state.polygonOffset = -state.polygonOffset;
        state.elementOffset = -state.elementOffset;
    }
    // The reference frame joins the polygons when asked and the caller
    // gave none.
    POLYGON_FILL_REQUEST run = request;
    // Declared at this level because run.frame may point at it until FillDestinationLayers
    // returns.
    lRECT frame{};
    if (run.frame == nullptr && (work & kFillUseFrame) != 0) {
        frame = BoardViewService().FrameRect();
        run.frame = &frame;
    }
    return FillDestinationLayers(state, options, run);
}

} // namespace

std::string_view FillKindName(FILL_KIND kind) {
    // The order must follow FILL_KIND, which indexes the array without a check. The names also go
    // into the macro statement.
    static constexpr std::array<std::string_view, 5> kNames{"Solid", "Outlines Only", "Hatched",
                                                            "Crosshatched", "Inside Elements"};
    return kNames[static_cast<std::size_t>(kind)];
}

double NormalizeFillAngle(double angle) {
    // The remainder keeps the sign and stays below 180 in size, so one correction is enough: 135
    // becomes -45, -90 becomes 90, and 270 becomes 90 and stays.
    double a = std::fmod(angle, 180.0);
    if (a > 90) {
        a -= 180;
    } else if (a <= -90) {
        a += 180;
    }
    return a;
}

bool RunPolygonFill(POLYGON_FILL_OPTIONS& options, const POLYGON_FILL_REQUEST& request) {
    FileService().RecordMacroStatementCode(
        kMacroFillPolygons, {std::string(FillKindName(request.kind)), request.clearFirst,
                             static_cast<std::int32_t>(request.dcode), request.size});
    // Kept in the caller's options from here on, even when the run fails further down.
    options.dcode = request.dcode;
    options.penSize = request.size;
    // A working copy, so the kind's bits steer this run and leave the caller's option bits as they
    // are.
    std::uint32_t work = options.options;
    if (request.kind == FILL_KIND::OutlinesOnly) {
        options.outlineMode = 1;
    }
    const bool inside = request.kind == FILL_KIND::InsideElements;
    const bool crosshatch = request.kind == FILL_KIND::Crosshatched;
    work = inside ? (work & ~kFillOverElements) | kFillInsideElements : work & ~kFillInsideElements;
    work = crosshatch ? work | kFillCrosshatch : work & ~kFillCrosshatch;
    if (!request.layers.HasAny()) {
        ReportError(kErrNoLayersSelected);
        return false;
    }
    EditCommandScope step;
    return step.Run([&] {
        // An abort deep in the engine (a bound passed, a layer above 255)
        // ends here, reported, and the step takes everything back.
        bool filled = false;
        // An abort leaves before the assignment, so filled stays false.
        RunWithLongJumpGuard([&](int) { filled = FillWithPen(options, request, work); }, false, 0);
        return filled;
    });
}

} // namespace kv::polyfill
