/*
 * Runs one chosen conversion over the selected elements as a single edit command. ConvertSelection
 * checks the request and guards the run; Convert counts the candidates and then drives one
 * CONVERSION_RUN in a fixed order: Prepare, RecordStatement, Visit, the commit of the new elements
 * and last Message, which needs the number committed. Polygon operations walk the selection and
 * handle one polygon per Step, while F traces are handed over whole to their own tracer. The steps
 * add to counters in the run object, and Visit reduces these to one acted count that decides
 * whether anything is deselected and committed.
 */
#include "convert/selection_conversion.hpp"

#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/selection_summary.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/selection_walk.hpp"
#include "convert/f_trace_contours.hpp"
#include "convert/polygon_steps.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/reporting/timing_texts.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "foundation/text/format.hpp"

#include <map>
#include <string>
#include <utility>

namespace kv {

namespace {

// A progress window from this many candidates; the status bar below.
constexpr std::uint32_t kProgressWindowFrom = 120000;
// Progress and the abort key are looked at on every eighth element.
constexpr std::int32_t kProgressStride = 8;

constexpr auto kMacroFToPolygons = static_cast<MacroStatementCode>(155);
constexpr auto kMacroPolygonsToF = static_cast<MacroStatementCode>(156);
constexpr auto kMacroFillSolid = static_cast<MacroStatementCode>(179);
constexpr auto kMacroPolygonsToSkeleton = static_cast<MacroStatementCode>(266);
constexpr auto kMacroMakeWellFormed = static_cast<MacroStatementCode>(169);
constexpr auto kMacroChordsToArcs = static_cast<MacroStatementCode>(176);
constexpr auto kMacroPolygonHoles = static_cast<MacroStatementCode>(193);
constexpr auto kMacroPolygonsToStrips = static_cast<MacroStatementCode>(219);
constexpr auto kMacroCombineShortStraights = static_cast<MacroStatementCode>(286);

// Doubles as the list of supported operations: IsConvertibleOperation accepts a code exactly when
// it has a caption here, so a new operation needs a case in this switch before it can run at all.
const char* Caption(int operation) {
    switch (operation) {
    case kOpFTracesToPolygons:
        return "F to Polygons";
    case kOpPolygonsToFTraces:
        return "Polygons to F";
    case kOpMakeWellFormed:
        return "Make well formed";
    case kOpChordsToArcs:
        return "Chords to arcs";
    case kOpArcsToChords:
        return "Arcs to chords";
    case kOpPolygonsToStrips:
        return "Decompose into strips";
    case kOpSeparateHoles:
        return "Separate holes";
    case kOpFillWithTraces:
        return "Replace with fill";
    case kOpSkeletons:
        return "Replace with skeletons";
    case kOpAttachHoles:
        return "Attach holes";
    case kOpInscribedPads:
        return "Replace with round";
    case kOpRoundChamfers:
        return "Add round chamfers";
    case kOpCombineShortStraights:
        return "Combine short straights";
    case kOpOffset:
        return "Offset";
    default:
        return nullptr;
    }
}

std::string Polygons(int count, bool capital) {
    return CountTextLower(count, "polygon", capital, false);
}

// The FToPolygons flags word: bits 0-1 the hole rule (0 no nesting), bit 3
// continue at overlaps.
std::int32_t FToPolygonsFlags(const F_TO_POLYGONS& options) {
    constexpr std::int32_t kContinueAtOverlapBit = 0x08;
    // Integer division pairs the hole modes: 1 and 2 give 1, 3 and 4 give 2. Mode 3 with
    // continueAtOverlap set gives 2 | 8 = 10. Modes up to 6 stay within the two low bits.
    return (options.nest ? (options.holeMode + 1) / 2 : 0) |
           (options.continueAtOverlap ? kContinueAtOverlapBit : 0);
}

// One run of the engine: its operation, argument and counters.
class CONVERSION_RUN {
public:
    CONVERSION_RUN(const SELECTION_CONVERSION_SETTINGS& settings, int operation,
                   std::int32_t argument, std::int32_t candidates)
        : settings_(settings), operation_(operation), argument_(argument), candidates_(candidates) {
    }

    // The D-codes the draws take, made before the visit; false (error 94 or
    // 50 reported) when they cannot be.
    bool Prepare() {
        // Runs inside the edit command, so returning false ends the conversion before a statement
        // is recorded or a polygon is visited.
        DCODE_TABLE& table = BoardDCodes();
        switch (operation_) {
        case kOpPolygonsToFTraces:
            return EnsureFillDCode(table, settings_.toolsNewDCode);
        case kOpSkeletons:
            // Has to happen before the walk, since Step hands polygonDCodes[0] of the same table
            // to each skeleton.
            return SetPolygonDCodeForWidth(table, settings_.toolsNewDCode, 0, 0);
        case kOpFillWithTraces: {
            const DIX_DESC* record = table.FindDCode(settings_.fillDCode);
            // A brush needs a defined D-code with a positive x size, which becomes the width in
            // fill_. Looking it up here spares a table search for each polygon.
            if (record == nullptr || record->shape.x <= 0) {
                ReportError(kErrUndefinedShape, settings_.fillDCode);
                return false;
            }
            fill_ = {table.GetDCodeIndex(settings_.fillDCode), settings_.fillDCode,
                     record->shape.x};
            return true;
        }
        default:
            return true;
        }
    }

    // Called after Prepare has succeeded, so a conversion that cannot get its D-codes leaves no
    // statement. Arcs to chords, inscribed pads, round chamfers and the offset fall through to the
    // default and record nothing.
    void RecordStatement() const {
        switch (operation_) {
        case kOpFTracesToPolygons:
            // The options are read before the trace runs, so the recorded tolerance is the one the
            // caller passed in, even if tracing sets another.
            FileService().RecordMacroStatementCode(kMacroFToPolygons,
                                                   {settings_.fTraces->tolerance.ToDatabaseSize(),
                                                    FToPolygonsFlags(*settings_.fTraces)});
            break;
        case kOpPolygonsToFTraces:
            FileService().RecordMacroStatementCode(kMacroPolygonsToF, {settings_.toolsNewDCode});
            break;
        case kOpFillWithTraces:
            FileService().RecordMacroStatementCode(kMacroFillSolid, {settings_.fillDCode});
            break;
        case kOpSkeletons:
            FileService().RecordMacroStatementCode(kMacroPolygonsToSkeleton, {});
            break;
        case kOpMakeWellFormed:
            FileService().RecordMacroStatementCode(kMacroMakeWellFormed, {});
            break;
        case kOpChordsToArcs:
            FileService().RecordMacroStatementCode(kMacroChordsToArcs, {argument_});
            break;
        case kOpPolygonsToStrips:
            FileService().RecordMacroStatementCode(kMacroPolygonsToStrips, {});
            break;
        case kOpSeparateHoles:
        case kOpAttachHoles:
            // Both hole operations share one code; the argument is 1 for attaching and 0 for
            // separating.
            FileService().RecordMacroStatementCode(kMacroPolygonHoles,
                                                   {operation_ == kOpAttachHoles});
            break;
        case kOpCombineShortStraights:
            FileService().RecordMacroStatementCode(kMacroCombineShortStraights, {argument_});
            break;
        default:
            break;
        }
    }

    // The acted count; false when the walk failed.
    bool Visit() {
        // An offset of zero changes nothing, so the walk is skipped; acted_ stays 0 and Convert
        // commits nothing.
        if (operation_ == kOpOffset && argument_ == 0) {
            return true;
        }
        if (operation_ == kOpFTracesToPolygons) {
            // The tracer works through the selection itself and returns the number of traces
            // converted, or a negative number on failure.
            acted_ = ConvertFTracesToPolygons(*settings_.fTraces);
            return acted_ >= 0;
        }
        // For operations without a counter of their own the acted count is read from this board
        // counter after the walk, so it must start at zero or earlier changes would be included.
        Board().changeCount = 0;
        const bool walked = ForEachSelectedElement(
            [](REGION& region) { return region.kind == kRegionKind ? ACT_KEEP : ACT_STOP; },
            [this] { return Step(); });
        if (!walked) {
            return false;
        }
        // Filled by attaching holes alone. Regrouping waits for the end of the walk because an
        // outline and its holes may come from different selected polygons. Each layer and
        // sub-layer pair has its own list, so contours from different places are not nested in
        // each other.
        for (auto& [place, contours] : contours_) {
            StoreRegroupedContours(std::move(contours), place.first, place.second);
        }
        switch (operation_) {
        // This operation is measured in vertices, not polygons: when none was removed, acted_ is 0
        // and Convert skips the commit.
        case kOpCombineShortStraights:
            acted_ = removed_;
            break;
        case kOpOffset:
            acted_ = offset_;
            break;
        default:
            acted_ = Board().changeCount;
            break;
        }
        return true;
    }

    // The unit depends on the operation: traces for F to polygons, removed vertices for short
    // straights, polygons for the others. Callers may rely on zero meaning that there is nothing
    // to commit.
    std::int32_t Acted() const { return acted_; }
    // Some polygon kept its place because the Voronoi kit failed on it.
    bool SkeletonFailed() const { return skeletonFailed_; }
    // Only the results stay selected after a repair, a fit or a separation.
    bool DeselectsFirst() const {
        return operation_ == kOpMakeWellFormed || operation_ == kOpChordsToArcs ||
               operation_ == kOpSeparateHoles;
    }

    // To be called after the commit, because produced is the number of elements filed by it. An
    // empty result makes Convert leave the status line as it is.
    std::string Message(std::int32_t produced) const {
        const int n = acted_;
        const int m = produced;
        switch (operation_) {
        case kOpFTracesToPolygons:
            // The open chain is appended in both cases, since it can be the very reason why no
            // loop was found.
            return (n == 0 ? std::string("No closed loops found")
                           : FormatString("%d traces converted into %s", n, Polygons(m, false))) +
                   OpenChainText();
        case kOpPolygonsToFTraces:
            return m == 0 ? std::string()
                          : FormatString("%s converted into %d traces", Polygons(n, true), m);
        case kOpFillWithTraces:
            return n == 0 ? std::string()
                          : FormatString("%s replaced with %d traces", Polygons(n, true), m);
        case kOpSkeletons:
            return n == 0 ? std::string()
                          : FormatString("%s replaced with skeleton", Polygons(n, true));
        case kOpMakeWellFormed:
            // The repair leaves sound polygons alone, so zero means that the whole selection was
            // well formed. The wording goes by the candidate count, as n is no help here.
            if (n == 0) {
                return FormatString("%s already well-formed", candidates_ == 1
                                                                  ? "Selected polygon was"
                                                                  : "All selected polygons were");
            }
            // The second number appears just when the repair changed how many polygons there are:
            // 3 corrected into 5 adds "(replaced with 5)", while 3 into 3 adds nothing.
            return CountText(n, "polygon", "corrected", false) +
                   (m != n ? FormatString(" (replaced with %d)", m) : std::string());
        case kOpChordsToArcs:
            return CountText(n, "polygon", "changed", false) +
                   (n != 0 ? FormatString(" (%d vertices removed)", fitted_) : std::string());
        case kOpArcsToChords:
        case kOpRoundChamfers:
            return CountText(n, "polygon", "changed", false);
        case kOpPolygonsToStrips:
            return n == 0 ? "No holes in selection"
                          : FormatString("%s split into %d strips", Polygons(n, true), m);
        case kOpSeparateHoles:
            return n == 0 ? "No holes in selection"
                          : FormatString("%s separated into %d", Polygons(n, true), m);
        case kOpAttachHoles:
            return n == 0 ? std::string()
                          : FormatString("%s grouped, %d resulting", Polygons(n, true), m);
        case kOpInscribedPads:
            return n == 0 ? std::string()
                          : FormatString("%s replaced with %s", Polygons(n, true),
                                         CountTextLower(m, "pad", false, false));
        case kOpCombineShortStraights:
            // The roles are swapped here: m, the number filed, counts the polygons, and n counts
            // vertices because acted_ was taken from removed_.
            return FormatString("%s changed. %d vertices removed", Polygons(m, true), n);
        case kOpOffset:
            return FormatString("%s offset", Polygons(n, true));
        default:
            return {};
        }
    }

private:
    // Where the trace of F traces left a chain open, and its gap.
    std::string OpenChainText() const {
        // The pointer can be followed without a test because ConvertSelection turns away F traces
        // without options.
        const F_TO_POLYGONS& options = *settings_.fTraces;
        // The x coordinate alone tells whether the tracer left an open point; the y coordinate and
        // the gap are read only when it did.
        if (options.openPoint.x == kNoOpenCoordinate) {
            return {};
        }
        BeepWarning();
        return FormatString(
            ". Open found at %s (gap=%s)",
            FormatPointInUnits(options.openPoint.x, options.openPoint.y, ", ", false),
            FormatLengthDouble(options.smallestGap) + " " + std::string(CurrentUnitsName()));
    }

    // Picks the step function for the current element and returns its verdict to the walk.
    // Counters and the failure flag are passed by reference, so results add up over all the
    // polygons visited.
    ACT_V Step() {
        switch (operation_) {
        case kOpPolygonsToFTraces:
            return DrawCurrentPolygonAsFTraces(BoardDCodes(), settings_.toolsNewDCode);
        case kOpFillWithTraces:
            ShowProgress("Filling: %d/%d");
            return FillCurrentPolygonWithTraces(fill_);
        case kOpSkeletons:
            return DrawCurrentPolygonSkeleton(
                BoardDCodes().polygonDCodes[0], settings_.skeletonMethod,
                settings_.skeletonBrushWidth.ToDatabaseSize(), skeletonFailed_);
        case kOpMakeWellFormed:
            ShowProgress("Well formed: %d/%d");
            return MakeCurrentPolygonWellFormed(settings_.wellFormedRule);
        case kOpChordsToArcs:
            ShowProgress("To arcs: %d/%d");
            return FitArcsIntoCurrentPolygon(argument_, fitted_);
        case kOpArcsToChords:
            return CurrentPolygonArcsToChords(settings_.polygonChords);
        case kOpPolygonsToStrips:
            return CutCurrentPolygonIntoStrips();
        case kOpSeparateHoles:
            return SeparateCurrentPolygonHoles();
        case kOpAttachHoles: {
            // The place is read before the step runs, since the step deletes the polygon. The map
            // creates an empty list the first time a layer and sub-layer pair turns up.
            const ELEMENT_REC& current = Board().currentElement;
            return MoveCurrentPolygonContours(contours_[{current.layer, current.sublayer}]);
        }
        case kOpInscribedPads:
            return ReplaceCurrentPolygonWithInscribedPad(settings_.toolsNewDCode);
        case kOpRoundChamfers:
            ShowProgress("Chamfers: %d/%d");
            return AddRoundChamfersToCurrentPolygon(settings_.chamferMethod, ChamferLength());
        case kOpCombineShortStraights:
            return CombineShortStraightsOfCurrentPolygon(argument_, removed_);
        case kOpOffset:
            // Counted before the call and whatever it returns, so a polygon that vanishes by
            // shrinking is still reported as offset.
            ++offset_;
            return OffsetCurrentPolygon(argument_);
        default:
            return ACT_KEEP;
        }
    }

    // The method decides which setting is the length: with the default settings ByRadius takes 10
    // mil and ByOffset 2 mil, both converted to database units.
    std::int32_t ChamferLength() const {
        return (settings_.chamferMethod == ChamferMethod::ByOffset ? settings_.chamferOffset
                                                                   : settings_.chamferRadius)
            .ToDatabaseSize();
    }

    void ShowProgress(const char* format) {
        // The count goes up on every call, so a step must call this once per polygon for the
        // position to match candidates_. The cheap stride test comes first: with 20 polygons the
        // clock is asked only at the 8th and 16th.
        if (++progress_ % kProgressStride == 0 && ProgressIntervalElapsed()) {
            CheckUserAbort();
            ProgressText(format, progress_, candidates_);
        }
    }

    // Held by reference, so the settings must outlive the run. The F trace options behind their
    // pointer are also written by the tracer, and Message reads the open chain from there
    // afterwards.
    const SELECTION_CONVERSION_SETTINGS& settings_;
    int operation_;
    std::int32_t argument_;
    std::int32_t candidates_;
    std::int32_t progress_ = 0;
    std::int32_t acted_ = 0;
    // Vertices removed by arc fitting, used for the message alone; the acted count of that
    // operation is in polygons.
    std::uint32_t fitted_ = 0;
    std::int32_t removed_ = 0;
    std::int32_t offset_ = 0;
    // Holds no D-code until Prepare fills it in, which it does for the fill with traces only.
    TRACE_FILL fill_{kNoDCode, 0, 0};
    // The loose contours of code 7 by layer and sub-layer, regrouped after
    // the walk.
    std::map<std::pair<int, int>, GroupListPtr> contours_;
    // A failed skeleton does not end the walk; Convert shows one message at the end, however many
    // polygons failed.
    bool skeletonFailed_ = false;
};

// The result serves twice: zero ends the conversion early, and otherwise it is the total shown in
// the progress text. F traces are not of the polygon kind and need their own count.
std::int32_t CountCandidates(int operation) {
    if (operation == kOpFTracesToPolygons) {
        return CountSelectedFTraces();
    }
    KindCounts counts{};
    CountSelectedByKind(counts);
    return static_cast<std::int32_t>(counts[kRegionKind]);
}

CONVERSION_COUNTS Convert(const SELECTION_CONVERSION_SETTINGS& settings, int operation,
                          std::int32_t argument) {
    const char* caption = Caption(operation);
    const std::int32_t candidates = CountCandidates(operation);
    // Left before any scope or command is opened, so an empty selection makes no edit step and
    // returns zeros, which callers can tell from the failure pair.
    if (candidates == 0) {
        SetStatusText(operation == kOpFTracesToPolygons
                          ? "There are no F-type traces in the selection"
                          : "There are no polygons in the selection");
        return {};
    }
    CLOCK_TIMER timer;
    timer.Start();
    CONVERSION_RUN run(settings, operation, argument, candidates);
    // Overwritten only at the end of the command body, so every early way out leaves the pair that
    // stands for failure.
    CONVERSION_COUNTS counts{-1, -1};
    {
        const CWorkingScope working(
            caption, static_cast<std::uint32_t>(candidates) >= kProgressWindowFrom, false);
        const CWarningsScope warnings;
        // A failure or a cancel anywhere takes the whole step back, so no
        // element is ever lost without its replacement.
        EditCommandScope command;
        // The return value of the body decides: false from Prepare or Visit makes the command take
        // back what was done so far, true keeps it.
        command.Run([&] {
            if (!run.Prepare()) {
                return false;
            }
            run.RecordStatement();
            if (!run.Visit()) {
                return false;
            }
            // Failed skeletons are not a failed run: the message is shown, and the polygons that
            // did work are still committed below.
            if (run.SkeletonFailed()) {
                ErrorBox("The skeleton of some polygons could not be computed.\nThey were left "
                         "unchanged");
            }
            std::int32_t produced = 0;
            // With nothing acted on, both the deselection and the commit are skipped, so the
            // user's selection stays as it was.
            if (run.Acted() != 0) {
                // Must come before the commit; cleared afterwards, the selection would lose the
                // results that are meant to stay selected.
                if (run.DeselectsFirst()) {
                    SetAllSelected(false);
                }
                produced = CommitNewElements(true, false);
            }
            const std::string message = run.Message(produced);
            if (!message.empty()) {
                SetStatusText(message + ElapsedTimeText(static_cast<unsigned>(timer.ElapsedMs())));
            }
            // Either count is enough. Shrinking 4 polygons until they vanish produces 0 elements
            // but has acted on 4, and the job has changed all the same.
            if (produced > 0 || run.Acted() > 0) {
                DocumentService().NotifyJobChanged(false, true);
            }
            // The order is produced first, then acted.
            counts = {produced, run.Acted()};
            return true;
        });
    }
    return counts;
}

} // namespace

bool IsConvertibleOperation(int operation) {
    return Caption(operation) != nullptr;
}

CONVERSION_COUNTS ConvertSelection(const SELECTION_CONVERSION_SETTINGS& settings, int operation,
                                   std::int32_t argument) {
    // An unknown operation, or F traces without options, is answered with zeros like an empty
    // selection, but without a status text.
    if (!IsConvertibleOperation(operation) ||
        (operation == kOpFTracesToPolygons && settings.fTraces == nullptr)) {
        return {};
    }
    // If the guarded call is broken off by an exception, the assignment never happens and this
    // failure pair is what the caller gets.
    CONVERSION_COUNTS counts{-1, -1};
    RunGuarded([&] { counts = Convert(settings, operation, argument); });
    return counts;
}

} // namespace kv
