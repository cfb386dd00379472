/*
 * Links the polygon commands to the engine that converts the selection. InstallSelectionConversion
 * fills callback slots in ModuleEngines() and SelectionEditEngines(); until it has run,
 * CanConvertSelectionBy answers false and ConvertSelectionBy returns zero counts. Each run gathers
 * its settings anew through SelectionConversionSettings, from the CAM settings, the current D-code
 * and the remembered F-trace options. Those remembered options are shared state: the conversion
 * gets a pointer to them, and OfferDxfContourConversion swaps their tolerance for one run.
 */
#include "app/document/polygon_conversions.hpp"

#include "app/document/selection_edit_commands.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "convert/f_to_polygons_options.hpp"
#include "convert/f_trace_contours.hpp"
#include "convert/polygon_operations.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/run_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/current_state.hpp"

#include <array>
#include <utility>

namespace kv {

int PolygonOperationOf(int id) {
    // A command without a pair here falls through to -1, so a new polygon command has to be
    // entered before it maps to an operation.
    static constexpr std::array kOperations = {
        std::pair{kCmdFTracesToPolygons, kOpFTracesToPolygons},
        std::pair{kCmdPolygonsToFTraces, kOpPolygonsToFTraces},
        std::pair{kCmdMakePolygonsWellFormed, kOpMakeWellFormed},
        std::pair{kCmdChordsToArcs, kOpChordsToArcs},
        std::pair{kCmdArcsToChords, kOpArcsToChords},
        std::pair{kCmdPolygonsToStrips, kOpPolygonsToStrips},
        std::pair{kCmdSeparatePolygonHoles, kOpSeparateHoles},
        std::pair{kCmdAttachPolygonHoles, kOpAttachHoles},
        std::pair{kCmdFillPolygonsWithTraces, kOpFillWithTraces},
        std::pair{kCmdPolygonsToSkeletons, kOpSkeletons},
        std::pair{kCmdPolygonsToInscribedPads, kOpInscribedPads},
        std::pair{kCmdRoundChamfers, kOpRoundChamfers},
        std::pair{kCmdCombineShortStraights, kOpCombineShortStraights},
        std::pair{kCmdOffsetPolygons, kOpOffset},
    };
    for (const auto& [command, operation] : kOperations) {
        if (command == id) {
            return operation;
        }
    }
    return -1;
}

POLYGON_CONVERSION_VALUES& PolygonConversionValues() {
    // Built on the first call; later calls hand out the same object, so a change made through the
    // reference is seen by the next caller.
    static POLYGON_CONVERSION_VALUES values;
    return values;
}

bool IsFillDCode(DCODE_TABLE& table, std::int32_t number) {
    // The number is looked up first so that GetDCodeShape is asked only about D-codes in the
    // table; an absent one leaves shape null and gives false.
    const DC_SHAPE* shape =
        table.FindDCode(number) != nullptr ? table.GetDCodeShape(number) : nullptr;
    return shape != nullptr && shape->kind == kShapeRound && shape->x > 0;
}

namespace {

// The fields of an arcs-to-chords block.
struct ARC_CHORD_FIELDS {
    // Offsets count from the start of the block: for kPolygonArcChordsBlock, 0xA14, the chord
    // length lies at 0xA1C and the sagitta at 0xA4C. GetArcChordParams and SetArcChordParams both
    // go through this list, so reading and writing stay in step.
    explicit ARC_CHORD_FIELDS(std::size_t block)
        : method{block}, chordLength{block + 8}, chordAngle{block + 24}, minChordLength{block + 32},
          desiredAngle{block + 48}, sagitta{block + 56} {}

    SETTINGS_FIELD<std::uint8_t> method;
    SETTINGS_FIELD<DIM_UNITS> chordLength;
    SETTINGS_FIELD<double> chordAngle;
    SETTINGS_FIELD<DIM_UNITS> minChordLength;
    SETTINGS_FIELD<double> desiredAngle;
    SETTINGS_FIELD<DIM_UNITS> sagitta;
};

} // namespace

ARC_CHORD_PARAMS GetArcChordParams(std::size_t block) {
    const ARC_CHORD_FIELDS fields(block);
    const CAM_SETTINGS& settings = CamSettings();
    ARC_CHORD_PARAMS params;
    params.method = settings.Get(fields.method);
    params.chordLength = settings.Get(fields.chordLength);
    params.chordAngle = settings.Get(fields.chordAngle);
    params.minChordLength = settings.Get(fields.minChordLength);
    params.desiredAngle = settings.Get(fields.desiredAngle);
    params.sagitta = settings.Get(fields.sagitta);
    return params;
}

void SetArcChordParams(std::size_t block, const ARC_CHORD_PARAMS& params) {
    const ARC_CHORD_FIELDS fields(block);
    CAM_SETTINGS& settings = CamSettings();
    settings.Set(fields.method, params.method);
    settings.Set(fields.chordLength, params.chordLength);
    settings.Set(fields.chordAngle, params.chordAngle);
    settings.Set(fields.minChordLength, params.minChordLength);
    settings.Set(fields.desiredAngle, params.desiredAngle);
    settings.Set(fields.sagitta, params.sagitta);
}

SELECTION_CONVERSION_SETTINGS SelectionConversionSettings() {
    const CAM_SETTINGS& record = CamSettings();
    SELECTION_CONVERSION_SETTINGS values;
    // A pointer to the live options, while the plain values below are copies taken now; this is
    // how a tolerance set just before a run reaches the conversion.
    values.fTraces = &RememberedFToPolygons();
    values.toolsNewDCode = record.Get(settings::kToolsNewDCode);
    values.fillDCode = view::GetCurrentDCode(CurrentJob());
    const SKELETON_OPTIONS& skeleton = SkeletonOptions();
    values.skeletonMethod = static_cast<SkeletonMethod>(skeleton.method);
    values.skeletonBrushWidth = skeleton.brushWidth;
    // A nonzero stored number becomes 1 before the cast, so the rule is either value 0 or value 1;
    // the chamfer method below is treated alike.
    values.wellFormedRule = static_cast<FillRule>(record.Get(settings::kWellFormedMethod) != 0);
    values.polygonChords = GetArcChordParams(kPolygonArcChordsBlock);
    values.chamferMethod = static_cast<ChamferMethod>(record.Get(kRoundChamferMethod) != 0);
    values.chamferRadius = record.Get(kRoundChamferRadius);
    values.chamferOffset = record.Get(kRoundChamferOffset);
    return values;
}

void InstallSelectionConversion() {
    // The settings are collected inside the callback, so each run uses what they hold at that
    // moment and not what they held at installation.
    ModuleEngines().convertSelection = [](int operation, std::int32_t argument) {
        const CONVERSION_COUNTS counts =
            ConvertSelection(SelectionConversionSettings(), operation, argument);
        // Read after ConvertSelection, which had the same options through the fTraces pointer. The
        // view moves only for F traces to polygons, when the count is not negative and x differs
        // from the kNoOpenCoordinate mark.
        const lPOINT open = RememberedFToPolygons().openPoint;
        if (operation == kOpFTracesToPolygons && counts.acted >= 0 && open.x != kNoOpenCoordinate) {
            view::ShowPointInView(view::TheView(), open.x, open.y, true);
        }
        return counts;
    };
    ModuleEngines().convertsOperation = IsConvertibleOperation;
    SelectionEditEngines().expandContractLoops = [](const DIM_OR_PERCENT& amount) {
        return ResizeFTraceContour(RememberedFToPolygons(), amount);
    };
}

bool CanConvertSelectionBy(int operation) {
    const MODULE_ENGINES& engines = ModuleEngines();
    // The second callback is optional: without it an installed engine counts as able to run the
    // operation asked about.
    return engines.convertSelection &&
           (!engines.convertsOperation || engines.convertsOperation(operation));
}

CONVERSION_COUNTS ConvertSelectionBy(int operation, std::int32_t argument) {
    const MODULE_ENGINES& engines = ModuleEngines();
    if (!engines.convertSelection) {
        return {};
    }
    ViewService().WaitForRendering();
    return engines.convertSelection(operation, argument);
}

void OfferDxfContourConversion() {
    // Tested before the question, so that the user is not offered a conversion that
    // ConvertSelectionBy would turn into a no-op.
    if (!ModuleEngines().convertSelection) {
        return;
    }
    if (AskYesNo("Data contained zero width lines.\nDo you want to convert contours to filled "
                 "polygons?\nNote: you can also do this later with:\n\"Edit/Edit "
                 "Selection/Polygons/F To Polygons\"",
                 false, false) != 1) {
        return;
    }
    DIM_UNITS& tolerance = RememberedFToPolygons().tolerance;
    // The user's own tolerance comes back however the conversion ends.
    struct RESTORE {
        DIM_UNITS& field;
        DIM_UNITS saved;
        ~RESTORE() { field = saved; }
    } restore{tolerance, tolerance};
    // Set only after restore has copied the old value; the other way round, 3 mil would be kept as
    // the user's own tolerance.
    tolerance = DIM_UNITS{3.0, kUnitsMil};
    ConvertSelectionBy(kOpFTracesToPolygons, 0);
    MergeBanks(kUnselectedBank, kNewSelectedBank, false, false);
}

} // namespace kv
