/*
 * Adds teardrops made of traces, or extra round pads (snowmen), where traces enter pads, layer by
 * layer within one edit command. For each pad D-code of a layer the flashes are collected, the
 * crossings of traces with them are built, and the crossings, grouped in runs of one trace, are
 * turned into new elements in the new unselected bank. FILLET_RUN carries the settings, the
 * crossing search and the counts through these steps. A D-code request that fails or a cancel
 * leaves through the guard, and the result is then -1.
 */
#include "edit/pads/filleting.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/walks/action_loop.hpp"
#include "edit/pads/teardrop_fan.hpp"
#include "edit/pads/trace_crossings.hpp"
#include "edit/pads/working_status.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kv {

namespace {

struct FILLET_RUN {
    FILLET_RUN(const FILLET_SETTINGS& s, const FILLET_TARGET& t) : settings(s), target(t) {}

    const FILLET_SETTINGS& settings;
    const FILLET_TARGET& target;
    bool areaFilter = false;
    int total = 0;
    // Of the current pad D-code.
    int count = 0;
    CROSSING_SEARCH search;
    // The draw D-code of the teardrops and the half width it was chosen for.
    std::uint32_t fanDcode = kNoDCode;
    std::optional<std::int32_t> fanHalfWidth;
};

bool Has(const FILLET_SETTINGS& settings, std::uint8_t flag) {
    return (settings.flags & flag) != 0;
}

// The step the snowman decimals round sizes of new D-codes to.
std::int32_t FilletRoundingStep(const FILLET_SETTINGS& settings) {
    // With 6 digits and snowmanDecimals 1 the exponent is 6 - 3 = 3 and the step 1000 units. The
    // lower bound of 0 keeps the step at 1 when more decimals are asked for than a unit has.
    const int exponent = std::max(DatabaseDigits() - (settings.snowmanDecimals + 2), 0);
    return static_cast<std::int32_t>(std::lround(std::pow(10.0, exponent)));
}

// The D-code of the shape: mode 0 an equal one or a new one from the first
// new D-code, mode 1 the nearest round one within the tolerance. None ends
// the run at the guard (error 94, reported by the D-code store).
std::uint32_t FilletDCodeFor(const FILLET_SETTINGS& settings, const DC_SHAPE& shape, int mode,
                             std::int32_t tolerance) {
    const std::uint32_t dcode =
        DCodeForShape(BoardDCodes(), shape, mode == 0 ? kGenEqualGenerated : kGenClosestWithin,
                      settings.firstNewDCode, tolerance, FilletRoundingStep(settings), false);
    if (dcode == kNoDCode) {
        AbortOperation();
    }
    return dcode;
}

void AddFilletTrace(FILLET_RUN& run, const END_PTS& segment) {
    OpenRegion({kNewUnselectedBank, Board().action.firstActiveLayer, -1}, kStraight, run.fanDcode);
    if (AddStraightElement(segment)) {
        ++run.count;
    }
}

const FLASH_RECORD& PadOf(const INT_P& crossing) {
    return *static_cast<const FLASH_RECORD*>(crossing.pad);
}

// The end of the crossing run that starts at first.
std::size_t RunEnd(const std::vector<INT_P>& all, std::size_t first) {
    // Relies on the crossings of one trace lying next to each other; first must be a valid index.
    std::size_t end = first;
    while (end < all.size() && all[end].trace == all[first].trace) {
        ++end;
    }
    return end;
}

// Teardrops at the ends of each piece of one trace outside its pads.
void TeardropRun(FILLET_RUN& run, std::size_t first, std::size_t end) {
    const std::vector<INT_P>& all = run.search.crossings;
    if (all[first].kind == kCrossingInner) {
        return;
    }
    const std::int32_t h = HalfWidthOfDCode(all[first].traceDcode);
    const std::int32_t radius = run.search.pad.halfWidth;
    // A trace as wide as the pad leaves no room for a teardrop beside it.
    if (radius - h < 1) {
        return;
    }
    // Neighbouring runs of equal half width share the D-code, so a new choice is made only when
    // the width changes.
    if (run.fanHalfWidth != h) {
        run.fanHalfWidth = h;
        run.fanDcode = Has(run.settings, kFilletNewTeardropDCode)
                           ? FilletDCodeFor(run.settings, ShapeOfDCode(all[first].traceDcode), 0, 0)
                           : all[first].traceDcode;
    }
    // Radius 100, factor 1.5 and half width 20 give at most 150 - 20 = 130.
    const std::int32_t longest = RoundToInt(radius * run.settings.teardropFactor - h);
    const END_PTS trace{all[first].traceStart, all[first].traceEnd};
    const auto piece = [&](const INT_P* from, const INT_P* to) {
        const lPOINT a = from != nullptr ? PadOf(*from).point : trace.start;
        const lPOINT b = to != nullptr ? PadOf(*to).point : trace.end;
        double d = std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
        if (from != nullptr && to != nullptr) {
            // With a pad at both ends each teardrop may take half the distance: pads 200 apart
            // leave 100 each, less than the 130 above.
            d /= 2;
        }
        const std::int32_t length = RoundToInt(std::min<double>(longest, d));
        // Happens when the pad's centre lies on the trace's free end.
        if (length == 0) {
            return;
        }
        for (const INT_P* at : {from, to}) {
            if (at != nullptr) {
                AddTeardropFan({PadOf(*at).point, at->point, trace, length, radius, h},
                               [&run](const END_PTS& s) { AddFilletTrace(run, s); });
            }
        }
    };
    // A piece runs from the trace's start or a leaving crossing to the next
    // entering crossing or the trace's end.
    bool outside = true;
    // Points into the crossings, which must not change while the loop runs; null means that the
    // piece begins at the trace's own start.
    const INT_P* from = nullptr;
    for (std::size_t i = first; i < end; ++i) {
        const INT_P& crossing = all[i];
        if (crossing.kind == kCrossingEnters && outside) {
            piece(from, &crossing);
            outside = false;
        } else if (crossing.kind == kCrossingLeaves) {
            // Of several leaving crossings in a row the last one counts, as a later one replaces
            // it before a piece is made.
            from = &crossing;
            outside = true;
        }
    }
    if (outside) {
        piece(from, nullptr);
    }
}

// One snowman pass: the first trace width met that is still open gets its
// snowman D-code, and every run of that width its snowman pads. False when no
// width was open.
bool SnowmanPass(FILLET_RUN& run) {
    std::vector<INT_P>& all = run.search.crossings;
    const CROSSING_PAD& pad = run.search.pad;
    std::optional<std::int32_t> width;
    bool handled = false;
    std::int32_t centreOffset = 0;
    std::uint32_t snowman = kNoDCode;
    for (std::size_t first = 0; first < all.size();) {
        const std::size_t end = RunEnd(all, first);
        INT_P& head = all[first];
        const std::int32_t w = HalfWidthOfDCode(head.traceDcode);
        // An inner head marks a run that is closed; runs of other widths wait for a later pass.
        if (head.kind == kCrossingInner || (width && *width != w)) {
            first = end;
            continue;
        }
        if (!width) {
            width = w;
            // Half sizes 100 and 60 with a centre factor of 0.8 give an offset of 60 * 0.2 = 12; a
            // factor of 1 gives 0.
            centreOffset = RoundToInt(std::min(pad.halfWidth, pad.halfHeight) *
                                      (1 - run.settings.centreFactor));
            const std::int32_t subtracted = Has(run.settings, kFilletSizeFromTrace) ? w : 0;
            // Pad half width 100 and trace half width 20 give size 80, scaled by 0.5 to 40; adding
            // the 20 again makes 60, so the diameter is 120. From the pad alone it is 2 * 50 =
            // 100.
            const std::int32_t size =
                (pad.type == kReachOblongX ? pad.halfHeight : pad.halfWidth) - subtracted;
            // For a trace as wide as the pad handled stays false: the width gets no pads, yet its
            // runs are still closed below.
            if (size > 0) {
                const std::int32_t diameter =
                    2 * (ScalePointUniform({size, 0}, run.settings.reduction).x + subtracted);
                if (diameter > 0) {
                    snowman = FilletDCodeFor(run.settings, MakeShape(kShapeRound, diameter, 0),
                                             Has(run.settings, kFilletNewSnowmanDCodes) ? 0 : 1,
                                             RoundToInt(diameter * run.settings.tolerance));
                    handled = true;
                }
            }
        }
        int added = 0;
        if (handled) {
            WalkCrossingRun(
                run.search, first, {.mode = kWalkOnePoint, .extraDistance = centreOffset},
                [&](const END_PTS& point) {
                    OpenRegion({kNewUnselectedBank, Board().action.firstActiveLayer, -1}, kFlash,
                               snowman);
                    if (AddFlashElement(point.start)) {
                        ++added;
                    }
                });
        }
        run.count += added;
        // The head becomes inner even when nothing was added, since that is what closes the run.
        // Otherwise the next pass would pick the same width again and the loop of passes would not
        // end.
        for (std::size_t i = first; i < (added > 0 ? end : first + 1); ++i) {
            all[i].kind = kCrossingInner;
        }
        first = end;
    }
    return width.has_value();
}

// The fillets of one pad D-code of the current layer; true when any was
// added.
bool FilletPadDCode(FILLET_RUN& run, const REGION& pads) {
    run.count = 0;
    const std::uint32_t dcode = pads.dcode;
    const bool teardrop = Has(run.settings, kFilletTeardrop);
    const std::uint8_t kind = ShapeOfDCode(dcode).VisibleKind();
    if (teardrop && kind != kShapeRound && kind != kShapeTool) {
        return false;
    }
    if (!PadKindAllowsFillet(ShapeOfDCode(dcode))) {
        return false;
    }
    // A copy, so the D-code keeps its own shape. The mapping must match the one in
    // PadKindAllowsFillet, or the shape tested would differ from the one the crossings are built
    // for.
    DC_SHAPE mapped = ShapeOfDCode(dcode);
    if (kind == kShapeSquare || kind == kShapeOctagon) {
        mapped.kind = kShapeRound;
    } else if (kind == kShapeRect || kind == kShapeRoundRect || kind == kShapeBullet) {
        mapped.kind = kShapeObround;
    }
    ClassifyPadKindForCrossing(mapped, true, run.search.pad);
    OverlapWorkingStatus(static_cast<int>(BoardDCodes().Record(dcode).number),
                         Board().action.firstActiveLayer);
    run.search.margin = 0;
    // The flashes have to be collected first, since the crossings are sought against them; without
    // flashes the crossing pass is skipped.
    if (CollectFlashesOfSearchDCode(run.search.pads, dcode, kBoardBanks, run.areaFilter) &&
        BuildTraceCrossings(
            run.search, {.banks = kBoardBanks, .areaFilter = run.areaFilter, .linearise = true})) {
        if (teardrop) {
            run.fanHalfWidth.reset();
            const std::vector<INT_P>& all = run.search.crossings;
            for (std::size_t first = 0; first < all.size();) {
                const std::size_t end = RunEnd(all, first);
                TeardropRun(run, first, end);
                first = end;
            }
        } else {
            // Each pass closes the runs of one width, so there is one pass per open width and a
            // last one that finds none.
            while (SnowmanPass(run)) {
            }
        }
        run.total += run.count;
    }
    // The search is shared by the pad D-codes, so nothing of this one may stay for the next.
    run.search.pads.Clear();
    run.search.crossings.clear();
    run.search.runs.clear();
    return run.count > 0;
}

bool FilletLayer(FILLET_RUN& run) {
    // The target holds a D-code number while REGIONs hold table indices, hence the lookup.
    const std::uint32_t only = Has(run.settings, kFilletCurrentDCode)
                                   ? BoardDCodes().GetDCodeIndex(run.target.currentDcode)
                                   : kNoDCode;
    bool added = false;
    for (REGION* region : FlashDCodesOfLayer(kBoardBanks, only)) {
        AbortIfCancelled();
        // The call stands first, as || would otherwise skip the remaining D-codes after the first
        // success.
        added = FilletPadDCode(run, *region) || added;
    }
    return added;
}

void RecordFilletStatement(const FILLET_SETTINGS& settings) {
    const auto flag = [&settings](std::uint8_t bit) { return Has(settings, bit); };
    if (flag(kFilletTeardrop)) {
        FileService().RecordMacroStatementCode(
            kMacroAddTeardropFilleting,
            {flag(kFilletLayerChoice), flag(kFilletInsideFrame), flag(kFilletCurrentDCode),
             flag(kFilletNewTeardropDCode) ? settings.firstNewDCode : 0, settings.teardropFactor});
        return;
    }
    // The decimals are recorded as used for rounding, so a setting of 1 becomes 3; a first D-code
    // of 0 stands for no new D-codes.
    FileService().RecordMacroStatementCode(
        kMacroAddSnowmanFilleting,
        {flag(kFilletLayerChoice), flag(kFilletInsideFrame), flag(kFilletCurrentDCode),
         flag(kFilletNewSnowmanDCodes) ? settings.firstNewDCode : 0, settings.tolerance,
         settings.snowmanDecimals + 2, flag(kFilletSizeFromTrace), settings.reduction,
         settings.centreFactor});
}

} // namespace

int DatabaseDigits() {
    return ResolutionFactor() == 1000 ? 7 : 6;
}

bool PadKindAllowsFillet(const DC_SHAPE& shape) {
    DC_SHAPE mapped = shape;
    switch (shape.VisibleKind()) {
    case kShapeSquare:
    case kShapeOctagon:
        mapped.kind = kShapeRound;
        break;
    case kShapeRect:
    case kShapeRoundRect:
    case kShapeBullet:
        mapped.kind = kShapeObround;
        break;
    default:
        break;
    }
    CROSSING_PAD pad;
    return ClassifyPadKindForCrossing(mapped, true, pad);
}

int AddFilleting(const FILLET_SETTINGS& settings, const FILLET_TARGET& target) {
    RecordFilletStatement(settings);
    const bool teardrop = Has(settings, kFilletTeardrop);
    // Factors 0.5 and 0.5 put a circle of half the pad's radius halfway out: it just touches the
    // pad's edge from inside and would add nothing.
    if (!teardrop && settings.reduction + settings.centreFactor <= 1.0) {
        ErrorBox("The settings RF=%.10g and PF=%.10g are inconsistent", settings.reduction,
                 settings.centreFactor);
        return -1;
    }
    const CBusyScope busy(1);
    SetLayerLoopOption(settings.flags & kFilletInsideFrame);
    FILLET_RUN run(settings, target);
    run.areaFilter = LayerLoopOption();
    // Counted before the command, so that the message can give the number of D-codes this run has
    // made.
    const std::int32_t dcodesBefore = BoardDCodes().Count();
    EditCommandScope command;
    const bool done = command.Run([&] {
        SetAllSelected(false);
        // Set only after the last layer: a jump to the guard passes over the assignment, and the
        // false result makes the command fail.
        bool completed = false;
        RunWithLongJumpGuard(
            [&](int) {
                ForEachLayerOfSetCommitted([&run] { return FilletLayer(run); }, 0, 0,
                                           [&target](int layer) {
                                               // Next moves on to the following member, so from
                                               // layer - 1 it lands on layer just when the set has
                                               // it. With {1, 5}, layer 3 starts at 2, gets 5 and
                                               // is left out.
                                               int member = layer - 1;
                                               return target.layers.Next(member) && member == layer;
                                           });
                completed = true;
            },
            false, 0);
        return completed;
    });
    if (!done) {
        return -1;
    }
    if (run.total == 0) {
        InfoBox("No fillets");
        return 0;
    }
    DocumentService().NotifyJobChanged(true, false);
    InfoBox("%ss added = %d. D Codes set = %d", teardrop ? "Trace" : "Pad", run.total,
            BoardDCodes().Count() - dcodesBefore);
    return run.total;
}

} // namespace kv
