/*
 * Carries out the Routing menu commands that change each selected path in place. Every command
 * hands RunPathCommand a callback that works on CurrentRoutingPath and answers ACT_CHANGED or
 * ACT_KEEP. The callbacks take the undo record just before they write to the path, and those that
 * may find nothing to do test that first, so an unchanged path gets no undo record. The
 * conversions and chamfers also record a macro statement before the run.
 */
#include "rout/commands/path_commands.hpp"

#include "board/edit/undo.hpp"
#include "board/routing/routing_leads.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/arc_chords.hpp"
#include "geometry/polygon/corner_fillets.hpp"
#include "rout/frame/path_command.hpp"

#include <string>
#include <utility>

namespace kv {

namespace {

ACT_V RemoveLeadIn() {
    if (CurrentRoutingPath().lead.kind == kNoLead) {
        return ACT_KEEP;
    }
    // Must come before ClearLead, or the undo record would hold the path with its lead already
    // gone.
    RecordUndoCurrentElement(1);
    ClearLead(CurrentRoutingPath());
    return ACT_CHANGED;
}

// Has no test for a precedence that is 0 already, so such a path also takes an undo record and is
// counted.
ACT_V ResetPrecedence() {
    RecordUndoCurrentElement(1);
    CurrentRoutingPath().precedence = 0;
    return ACT_CHANGED;
}

// The statement's name, length and angle of the method; the Angle method
// has no length and records 0.
MacroArguments ArcsToChordsArguments(const ARC_CHORD_PARAMS& params) {
    // The three values keep the same order and types for each method, so unused places are filled
    // with zeros: the integer 0 for a length and 0.0 for an angle.
    switch (params.method) {
    case kChordByLength:
        return {std::string("Length"), params.chordLength.ToDatabase(), 0.0};
    case kChordByAngle:
        return {std::string("Angle"), std::int32_t{0}, params.chordAngle};
    case kChordByBoundedAngle:
        return {std::string("Bounded angle"), params.minChordLength.ToDatabase(),
                params.desiredAngle};
    // Every method not named above is recorded as Sagitta, with the sagitta in the length place.
    default:
        return {std::string("Sagitta"), params.sagitta.ToDatabase(), 0.0};
    }
}

} // namespace

int RemoveLeadIns() {
    return RunPathCommand(RemoveLeadIn, "changed");
}

int ResetPrecedences() {
    return RunPathCommand(ResetPrecedence, "changed");
}

int RoutingChordsToArcs(std::int32_t tolerance) {
    FileService().RecordMacroStatementCode(kMacroRoutingChordsToArcs, {tolerance});
    // Summed over all paths by the callback and read after the run for the status text.
    std::uint32_t removed = 0;
    const int result = RunPathCommand(
        [&] {
            ROUTING_PATH& path = CurrentRoutingPath();
            // Simplifying alters its argument, so it runs on a copy; the original is still intact
            // when the undo record is taken.
            ROUTING_PATH copy = path;
            const std::uint32_t n =
                SimplifyRoutingPath(copy, static_cast<std::uint32_t>(tolerance));
            if (n == 0) {
                return ACT_KEEP;
            }
            removed += n;
            RecordUndoCurrentElement(1);
            path = std::move(copy);
            return ACT_CHANGED;
        },
        nullptr);
    // A negative result means the command failed, and the status text is then left alone.
    if (result >= 0) {
        SetStatusText(FormatString("%u vertices removed", removed));
    }
    return result;
}

int RoutingArcsToChords(const ARC_CHORD_PARAMS& params) {
    FileService().RecordMacroStatementCode(kMacroRoutingArcsToChords,
                                           ArcsToChordsArguments(params));
    return RunPathCommand(
        [&params] {
            ROUTING_PATH& path = CurrentRoutingPath();
            ROUTING_PATH copy = path;
            // False means that nothing was converted; the copy is dropped and the path is not
            // counted.
            if (!RoutingPathArcsToChords(copy, params)) {
                return ACT_KEEP;
            }
            RecordUndoCurrentElement(1);
            path = std::move(copy);
            return ACT_CHANGED;
        },
        "converted");
}

int RoutingChamfers(bool add, std::int32_t radius) {
    FileService().RecordMacroStatementCode(kMacroRoutingChamfers, {add});
    return RunPathCommand(
        [add, radius] {
            ROUTING_PATH& path = CurrentRoutingPath();
            // Only the contour is copied, since tool, precedence and flags do not change here.
            lPOLY copy = path.path;
            const bool changed =
                add ? FilletPolygonCorners(copy, true, radius)
                    : SharpenSmallFillets(copy, static_cast<std::uint32_t>(radius));
            if (!changed) {
                return ACT_KEEP;
            }
            RecordUndoCurrentElement(1);
            path.path.TakeOver(copy);
            // The compensated path was worked out from the old contour. It has to go before
            // RebuildLeads, so that the leads are not fitted to outdated geometry.
            path.compensation.Drop();
            RebuildLeads(path);
            return ACT_CHANGED;
        },
        "changed");
}

} // namespace kv
