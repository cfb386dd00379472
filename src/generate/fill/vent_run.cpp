/*
 * Lays a vent pattern of flashes or traces into the polygons of the source layers, as one edit
 * step. RunVent records the macro statement, checks layers and range and opens the step; Vent
 * checks the gap, defines the pen and fills a FILL_STATE with pitches and offsets. VentLayers then
 * walks the sources, rebuilds and groups their polygons and calls FillPolygons, with two callbacks
 * leading the results into VENT_STORE. The store takes its layer from that same state, so the
 * destination must be set there before each fill.
 */
#include "generate/fill/vent_run.hpp"

#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_primitives.hpp"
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
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/polygon/polygon_nesting.hpp"

#include <array>
#include <climits>

namespace kv::polyfill {

namespace {

constexpr std::int32_t kLastLayer = 255;

// Positive VPI's aperture: a diamond whose two diagonals are the size.
DC_SHAPE DiamondShape(std::int32_t size) {
    // An odd size gives its extra unit to the positive corners: 7 splits into 4 and 3, so both
    // diagonals still measure 7. The first corner is repeated at the end to close the outline.
    const std::int32_t up = size - size / 2;
    const std::int32_t down = size / 2;
    const std::array<lPOINT, 5> corners{lPOINT{up, 0}, lPOINT{0, -down}, lPOINT{-down, 0},
                                        lPOINT{0, up}, lPOINT{up, 0}};
    CUSTOM_SHAPE_BUILDER builder("Vent diamond");
    builder.AddShapePrimitive(VertexPrimitive(corners), kPrimPaint);
    DC_SHAPE shape = MakeShape(kShapeCustom, size, size);
    FinishCustomShape(builder, shape);
    return shape;
}

// The vent D code given the shape, asking when it is used with another; its
// record index, or kNoDCode after a refusal or a pen too thin to fill with
// (reported).
std::uint32_t DefineVentPen(std::uint32_t dcode, const DC_SHAPE& shape) {
    DCODE_TABLE& table = BoardDCodes();
    const auto number = static_cast<std::int32_t>(dcode);
    if (!table.DefineDCodeAsk(number, shape)) {
        return kNoDCode;
    }
    // The x extent equals the size for the round pen and the diamond alike, so sizes 0 and 1 are
    // refused for both.
    if (shape.x / 2 < 1) {
        ReportError(kErrCannotFillWithDCode, number);
        return kNoDCode;
    }
    return table.GetDCodeIndex(number);
}

// Where the vents go: one REGION per layer, element kind and D code, the
// layer being the pass's destination.
class VENT_STORE {
public:
    // Holds a reference, so the state must outlive the store. The layer is read anew for each
    // vent, and a change of it is noticed in Open.
    explicit VENT_STORE(const FILL_STATE& state) : state_(state) {}
    void Straight(const END_PTS& segment, std::uint32_t dcode) {
        Open(kStraight, dcode);
        AddStraightElement(segment);
    }
    void Flash(lPOINT at, std::uint32_t dcode) {
        Open(kFlash, dcode);
        AddFlashElement(at);
    }
    // Without this, vents of the next polygon list would go on in the open REGION whenever layer,
    // kind and D code happen to match.
    void Reset() { open_ = false; }

private:
    void Open(std::uint8_t kind, std::uint32_t dcode) {
        const int layer = state_.destinationLayer;
        if (!open_ || layer != layer_ || kind != kind_ || dcode != dcode_) {
            OpenRegion({kNewUnselectedBank, layer, 0}, kind, dcode);
            open_ = true;
            layer_ = layer;
            kind_ = kind;
            dcode_ = dcode;
        }
    }

    const FILL_STATE& state_;
    bool open_ = false;
    int layer_ = 0;
    std::uint8_t kind_ = 0;
    std::uint32_t dcode_ = kNoDCode;
};

// The destinations of one run: each polygon's own layer ("All"), the vent
// layers in turn over one source layer, or a layer per source layer from the
// first vent layer on.
struct VENT_TARGETS {
    // 0 stands for each polygon's own layer. The last layer counts only when everyLayerPerSource
    // is set.
    int first = 0;
    int last = 0;
    bool everyLayerPerSource = false;
};

VENT_TARGETS TargetsOf(const IntRange& range, const SET_OF_SMALL_INTS& sources) {
    VENT_TARGETS targets{range.first, range.last, false};
    // A range of 5 to 8 over one source layer vents that source into all four layers. With sources
    // 2 and 3 the same range gives just the start: 2 goes to 5 and 3 to 6.
    targets.everyLayerPerSource = range.last > range.first && sources.Count() <= 1;
    return targets;
}

void ClearLayer(int layer) {
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        ClearLayerEntryWithUndo(BankLayerEntry(bank, layer), true);
    }
}

void ClearVentLayers(const VENT_TARGETS& targets, const SET_OF_SMALL_INTS& sources) {
    // Sources and destinations are the same layers here, so clearing would remove the outlines
    // that are to be vented.
    if (targets.first == 0) {
        return;
    }
    if (targets.everyLayerPerSource) {
        for (int layer = targets.first; layer <= targets.last; ++layer) {
            // A source inside the range is spared, because its outlines are read only after the
            // clearing.
            if (!sources.IsMember(layer)) {
                ClearLayer(layer);
            }
        }
        return;
    }
    // Advances with the visited sources, past skipped layers too, which keeps the pairing: sources
    // 2 and 3 with first layer 5 clear 5 and 6.
    int destination = targets.first;
    sources.ForEach([&destination](int layer) {
        if (destination != layer && destination <= kLastLayer) {
            ClearLayer(destination);
        }
        ++destination;
    });
}

// What the searches of all layers saw; the vent may go on past an open
// outline when the user says so.
bool ReportVentSearch(bool found, int openFlag, lPOINT openEnd, const lRECT* frame) {
    // With polygons found, an open end matters only if vertices were dropped for it; with none
    // found, any reported open end does.
    const bool open = found ? openFlag == kOpenEndDroppedVertices : openFlag != kNoOpenEndReported;
    if (open) {
        BoardViewService().ShowPoint(openEnd);
    }
    // Shown on the board first, so the user sees the place while answering. A yes does not replace
    // missing polygons: with none found the error below still ends the run.
    if (open && !AskWarning(kWarnOpenPolygonAt, kAskYesDefault,
                            FormatPointInUnits(openEnd.x, openEnd.y, ", ", true))) {
        return false;
    }
    if (!found) {
        ReportError(kErrNoPolygonsFound, frame != nullptr ? " inside frame" : "");
        return false;
    }
    SetStatusText("Done");
    return true;
}

bool VentLayers(FILL_STATE& state, const VENT_OPTIONS& options, const VENT_REQUEST& request,
                const VENT_TARGETS& targets) {
    // Clearing has to come before the walk, or it would take away the new vents as well.
    if ((options.flags & kVentClearFirst) != 0) {
        ClearVentLayers(targets, request.layers);
    }
    VENT_STORE store(state);
    // Both callbacks refer to the local store and must not be called once this method has
    // returned.
    state.storeSegment = [&store](const END_PTS& segment, std::uint32_t dcode) {
        store.Straight(segment, dcode);
    };
    state.storeFlash = [&store](lPOINT at, std::uint32_t dcode) { store.Flash(at, dcode); };
    FILL_SETTINGS driver;
    driver.layerStep = options.layerPairOffset;
    driver.ventFlags = options.flags;
    bool found = false;
    int openFlag = kNoOpenEndReported;
    lPOINT openEnd{kNoOpenEnd, kNoOpenEnd};
    const auto ventLayer = [&]() {
        POLYGON_REBUILD rebuild(state);
        InitRebuildOptions(rebuild, options.fill.gapMode);
        const bool any =
            FindPolygonsOfFillIds(rebuild, request.frame, [&](POINT_POLYGON_LIST& list) {
                SortAndGroupPolygons(list, static_cast<NESTING_MODE>(options.fill.nestingMode),
                                     RebuildNestingOptions(rebuild));
                store.Reset();
                // Set before FillPolygons, because VENT_STORE opens its REGIONs on this layer and
                // the parity of lattices and starbursts is taken from it.
                state.destinationLayer = Board().action.destinationLayer;
                // Lattices shift from the first vent layer on.
                state.firstLayer = targets.first != 0 ? targets.first : state.destinationLayer;
                // For one source and the range 5 to 8 this is 8; otherwise the span ends at the
                // layer now being vented.
                state.lastLayer =
                    targets.everyLayerPerSource ? targets.last : state.destinationLayer;
                FillPolygons(state, list, driver);
            });
        found = found || any;
        // Flag and point are replaced together, and the strict comparison keeps the earliest layer
        // among equal flags.
        if (rebuild.openEndFlag > openFlag) {
            openFlag = rebuild.openEndFlag;
            openEnd = rebuild.openEnd;
        }
        return any;
    };
    state.onePassPerLayer = targets.everyLayerPerSource;
    ForEachLayerOfSetCommitted(ventLayer, targets.first, targets.first,
                               [&request](int layer) { return request.layers.IsMember(layer); });
    return ReportVentSearch(found, openFlag, openEnd, request.frame);
}

// Refuses a gap the kind cannot take: Positive VPI's diamonds must be wider
// than the gap, Negative VPI's gap wider than its traces.
bool GapFits(VENT_KIND kind, std::int32_t gap, std::int32_t size) {
    // The arguments are word stems that the format completes: small becomes smaller and larg
    // becomes larger.
    constexpr const char* kGapText = "Gap must be %ser than Size. (Gap=size of pos VPI diamond)";
    // Equality is refused for both kinds: with a gap of 10 a diamond must be at least 11, and with
    // traces of 10 the gap must be at least 11.
    if (kind == VENT_KIND::PositiveVPI && size <= gap) {
        ErrorBox(kGapText, "small");
        return false;
    }
    if (kind == VENT_KIND::NegativeVPI && gap <= size) {
        ErrorBox(kGapText, "larg");
        return false;
    }
    return true;
}

bool Vent(const VENT_OPTIONS& options, const VENT_REQUEST& request, const IntRange& range) {
    const VENT_KIND kind = request.kind;
    // Checked before DefineVentPen, so a refused gap leaves the D code as it was.
    if (!GapFits(kind, options.gap, request.size)) {
        return false;
    }
    const DC_SHAPE shape = kind == VENT_KIND::PositiveVPI ? DiamondShape(request.size)
                                                          : MakeShape(kShapeRound, request.size, 0);
    const std::uint32_t pen = DefineVentPen(options.dcode, shape);
    if (pen == kNoDCode) {
        return false;
    }
    // Positive VPI is staggered whatever the flag says, while the flag decides for Pads; the other
    // kinds lay no lattice.
    const bool stagger = kind == VENT_KIND::PositiveVPI ||
                         (kind == VENT_KIND::Pads && (options.flags & kVentStagger) != 0);
    const VENT_PITCHES pitches = VentPitches(kind, options.gap, request.size, shape.x, stagger);
    // The pitches arrive in 64 bits, and these bounds make the casts below exact. A hatch of size
    // 20 with gap -20 has pitch 0 and ends here, since its lines would not advance.
    if (pitches.along < 1 || pitches.between < 1 || pitches.along > INT32_MAX ||
        pitches.between > INT32_MAX) {
        ErrorBox("Overlap exceeds fill size");
        return false;
    }
    const bool lattice = IsLatticePattern(static_cast<std::uint8_t>(kind));
    std::uint32_t work = options.fill.options;
    // The vent's own flag decides about clearing and overrides the bit kept in the fill options.
    work =
        (options.flags & kVentClearFirst) != 0 ? work | kFillClearFirst : work & ~kFillClearFirst;
    if (kind == VENT_KIND::Starburst) {
        work |= kFillOverElements;
    }
    FILL_STATE state;
    state.style = static_cast<std::int32_t>(kind);
    state.patternKind = static_cast<std::uint8_t>(kind);
    // Drops the two bits that RunPolygonFill sets for its own kinds; the vent's pattern is chosen
    // by patternKind.
    state.fillOptions = work & ~(kFillInsideElements | kFillCrosshatch);
    state.options = work & (kFillDropDuplicateDraws | kFillRework);
    state.penDCode = pen;
    state.penDiameter = shape.x;
    state.penRadius = shape.x / 2;
    // Relies on the order of VENT_KIND: the two lattice kinds come first and get 0, as they lay
    // flashes, not traces. A new kind must be placed with this in mind.
    state.shortestSpan = kind > VENT_KIND::PositiveVPI ? options.fill.shortestTrace : 0;
    state.stagger = stagger;
    state.starburstAngle = options.starburstAngle;
    // pitch1 is the column pitch of a lattice but the line pitch of traces. Staggered pads of size
    // 20 with gap 10 get 60 and 30; a hatch with the same values gets 30 and 0.
    state.pitch1 = static_cast<std::int32_t>(lattice ? pitches.along : pitches.between);
    state.pitch2 =
        lattice || kind == VENT_KIND::NegativeVPI ? static_cast<std::int32_t>(pitches.between) : 0;
    state.firstAngle = options.fill.angle;
    state.secondAngle = options.fill.crosshatchAngle;
    state.gapTolerance = options.fill.gapTolerance;
    state.polygonClearance = options.fill.polygonClearance;
    state.polygonOffset = options.fill.polygonClearance + state.penRadius;
    state.elementOffset = options.fill.elementClearance + state.penRadius;
    // An abort deep in the engine (a bound passed, a layer above 255) ends
    // here, reported, and the step takes everything back.
    bool vented = false;
    // An abort skips the assignment, so vented stays false.
    RunWithLongJumpGuard(
        [&](int) {
            vented = VentLayers(state, options, request, TargetsOf(range, request.layers));
        },
        false, 0);
    return vented;
}

} // namespace

bool ParseVentLayers(std::string_view text, IntRange& range) {
    // The match is exact in case. Typed ranges start at 1, so a first layer of 0 can mean nothing
    // but All.
    if (text == "All") {
        range = {0, 0};
        return true;
    }
    IntRange parsed;
    // Parsed into a local, so the caller's range is unchanged on failure. Layers 3 to 5 pass,
    // while 0 to 5, 5 to 3 and 250 to 256 are refused.
    if (!ParseIntRange(parsed, text) || parsed.first < 1 || parsed.last < parsed.first ||
        parsed.last > kLastLayer) {
        return false;
    }
    range = parsed;
    return true;
}

bool RunVent(const VENT_OPTIONS& options, const VENT_REQUEST& request) {
    const bool all = options.layersText == "All";
    // Recorded ahead of the checks, so a refused run leaves its statement too. The layer text All
    // is recorded as Same.
    FileService().RecordMacroStatementCode(
        kMacroVentPolygons,
        {std::string(VentKindName(request.kind)), all ? std::string("Same") : options.layersText,
         (options.flags & kVentClearFirst) != 0, static_cast<std::int32_t>(options.dcode),
         request.size});
    if (!request.layers.HasAny()) {
        ReportError(kErrNoLayersSelected);
        return false;
    }
    IntRange range;
    if (!ParseVentLayers(options.layersText, range)) {
        ReportError(kErrLayerAbove255);
        return false;
    }
    // Opened only after both checks, so a run refused by them starts no edit step.
    EditCommandScope step;
    return step.Run([&] { return Vent(options, request, range); });
}

} // namespace kv::polyfill
