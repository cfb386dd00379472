// The rout sections of the NC writer: the routing paths of one tool in the
// Excellon or Sieb & Meyer dialect, with their step-and-repeat copies.
#include "board/routing/routing_path.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "io/nc/export_path_order.hpp"
#include "io/nc/nc_writer.hpp"
#include "io/text/text_channel.hpp"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace kv {

namespace {

// An arc edge at most this long (database units) is written as a straight
// move.
constexpr double kShortestArcMove = 100.0;
// The circle test of a Sieb & Meyer routed circle: the resolution factor
// divided by this, in database units.
constexpr int kCircleToleranceDivisor = 5;
// Sieb & Meyer format numbers from this one on write G40.
constexpr std::int32_t kG40Version = 3000;

// Sieb & Meyer routed circle codes by orientation and side.
constexpr int kCircleClockwiseLeft = 48;
constexpr int kCircleClockwiseRight = 46;
constexpr int kCircleCounterClockwiseLeft = 45;
constexpr int kCircleCounterClockwiseRight = 47;

// Any choice other than these two values writes no end marker at all. lastPath matters only for
// kAfterLastPath.
bool EndFlagOf(std::uint8_t choice, bool lastPath) {
    return choice == NC_FORMAT::kAfterEveryPath ||
           (choice == NC_FORMAT::kAfterLastPath && lastPath);
}

// The angle an arc edge turns through in its direction of travel, radians,
// positive counter-clockwise; a whole turn when it ends where it starts.
double ArcTurn(const lPOLY_EDGE& edge) {
    // The difference of two atan2 results can have the wrong sign for the direction of travel, so
    // the loops below shift it by whole turns. Counter-clockwise from 170 to -170 degrees gives
    // -340 at first, and adding 360 makes the real turn of 20.
    const lPOINT start = edge.StartPoint();
    const lPOINT end = edge.EndPoint();
    const double a0 = std::atan2(start.y - edge.centre.y, start.x - edge.centre.x);
    double turn = std::atan2(end.y - edge.centre.y, end.x - edge.centre.x) - a0;
    const double full = 2 * std::numbers::pi;
    if ((edge.flags & EF_CCW) != 0) {
        // Zero counts as not yet turned, so an edge whose ends coincide comes out as a full
        // circle: above 0 up to 2 pi here, from -2 pi to below 0 in the clockwise branch.
        while (turn <= 0) {
            turn += full;
        }
    } else {
        while (turn >= 0) {
            turn -= full;
        }
    }
    return turn;
}

// Both dialects need this because a plain radius cannot tell the long arc from the short one:
// ExcellonMove splits the arc, SiebMeyerMove negates its radius.
bool TurnsMoreThanHalf(const lPOLY_EDGE& edge) {
    return std::fabs(ArcTurn(edge)) > std::numbers::pi;
}

// The point half way along an arc edge.
lPOINT ArcMidpoint(const lPOLY_EDGE& edge) {
    // Half the signed turn is added to the start angle, which keeps the point on the side actually
    // travelled. With centre 0,0 and radius 1000, going counter-clockwise from 1000,0 to 0,-1000
    // turns 270 degrees, so the middle lies at 135 degrees: -707,707.
    const lPOINT start = edge.StartPoint();
    const double mid =
        std::atan2(start.y - edge.centre.y, start.x - edge.centre.x) + ArcTurn(edge) / 2;
    return {edge.centre.x + RoundToInt(edge.radius * std::cos(mid)),
            edge.centre.y + RoundToInt(edge.radius * std::sin(mid))};
}

} // namespace

// Takes the unbroken run of paths with the item's tool, starting at item.first, so the paths of
// one tool must stand next to each other in paths_. The run is copied into a list of its own, and
// the ordering done by the dialect writers leaves the sequence in paths_ as it was.
void NC_WRITER::WriteRoutSection(const NC_ITEM& item, bool lastSection) {
    lastWasRout_ = true;
    std::vector<EXPORT_PATH> list;
    for (std::size_t i = item.first;
         i < paths_.paths.size() &&
         static_cast<std::int32_t>(paths_.paths[i].path->tool) == item.tool;
         ++i) {
        list.push_back(paths_.paths[i]);
    }
    if (Excellon()) {
        WriteExcellonRout(list, lastSection);
    } else if (SiebMeyer()) {
        WriteSiebMeyerRout(list, lastSection);
    }
}

// Levels are compared by their first owner word only, position by position; counts and steps are
// not looked at. Two paths without any levels count as unchanged.
bool NC_WRITER::StepRepeatChanged(const EXPORT_PATH& path) const {
    const std::vector<SR_PTR>& a = path.stepRepeat.levels;
    const std::vector<SR_PTR>& b = stepRepeat_.levels;
    if (a.size() != b.size()) {
        return true;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].ownerWords[0] != b[i].ownerWords[0]) {
            return true;
        }
    }
    return false;
}

std::string NC_WRITER::FeedText() {
    // A positive lastFeed means the feed of the current tool has been dealt with. Tool changes set
    // it to -1, which lets the next call through.
    if ((format_.paramFlags & NC_FORMAT::kRoutTableFeed) == 0 || numbers_.lastFeed > 0) {
        return {};
    }
    // This is a marker, not a feed rate. It is set before the table is consulted, so a tool
    // without a feed text is not looked up again for every move.
    numbers_.lastFeed = 1.0;
    const TOOL_TEXTS texts =
        FormatToolParameters(BoardTools().params[static_cast<std::size_t>(routTool_)], fileKind_,
                             numbers_.Metric(), format_.integerTableFeed == 0);
    return texts[1].empty() ? std::string() : "F" + texts[1];
}

void NC_WRITER::WriteExcellonRout(std::vector<EXPORT_PATH>& list, bool lastSection) {
    OrderExportPaths(list, false);
    numbers_.SetGFormat(true);
    numbers_.SetGlobalOffset({0, 0});
    // With tool 0 and no levels as the starting state, the first path writes its T line and, if it
    // has levels, opens its step and repeat.
    routTool_ = 0;
    stepRepeat_.levels.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const EXPORT_PATH& path = list[i];
        const auto tool = static_cast<std::int32_t>(path.path->tool);
        const bool toolChanged = tool != routTool_;
        if (toolChanged || StepRepeatChanged(path)) {
            // The open pattern must be closed before the T line and before stepRepeat_ is
            // replaced, since its repeat blocks are written from the levels still held there.
            CloseExcellonStepRepeat();
            if (toolChanged) {
                routTool_ = tool;
                numbers_.lastFeed = -1.0;
                out_.OutputFormatLine("T%02d", tool);
            }
            stepRepeat_ = path.stepRepeat;
            if (!stepRepeat_.levels.empty()) {
                // One M25 opens the pattern however many levels there are; CloseExcellonStepRepeat
                // then writes a repeat for each level on top of it.
                out_.OutputLine("M25");
            }
        }
        const bool endFlag = EndFlagOf(format_.excellonM16, lastSection && i + 1 == list.size());
        WalkRoutingPath(
            *path.path, endFlag, [this](const lPOLY_EDGE& edge, bool) { ExcellonMove(edge); },
            [this](lPOINT start) { ExcellonPlunge(start); },
            [this](lPOINT, bool end) { out_.OutputLine(end ? "M16" : "M17"); },
            settings_.routOptions, {settings_.routSagitta, &numbers_});
    }
    // No later path follows to trigger the close, so the last group is closed here.
    CloseExcellonStepRepeat();
}

void NC_WRITER::CloseExcellonStepRepeat() {
    const std::vector<SR_PTR>& levels = stepRepeat_.levels;
    if (levels.empty()) {
        return;
    }
    const char* const pattern = Format1() ? "M24" : "M01";
    const char* const copy = Format1() ? "M26" : "M02";
    // The last level is written first and is the innermost one; levels written after it repeat the
    // pattern built so far. A count of 1 or less adds no lines, and the axis without a step gets
    // its bare letter, as in R3M02X followed by the Y step.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        if (level->yCount > 1) {
            out_.OutputLine(pattern);
            out_.OutputFormatLine("R%d%sX%s", level->yCount, copy,
                                  std::string(numbers_.FormatAxisLength('Y', level->yStep)));
        }
        if (level->xCount > 1) {
            out_.OutputLine(pattern);
            out_.OutputFormatLine("R%d%s%sY", level->xCount, copy,
                                  std::string(numbers_.FormatAxisLength('X', level->xStep)));
        }
    }
    out_.OutputLine(Format1() ? "M27" : "M08");
    stepRepeat_.levels.clear();
}

void NC_WRITER::ExcellonPlunge(lPOINT start) {
    line_ += numbers_.FormatGCode(0, ForceGCode());
    line_ += numbers_.FormatCoordinates(start.x, start.y, true);
    EndLine();
    // A pending code goes in a block of its own between the rapid move and M15, and is then
    // cleared to -1, meaning none, so that it is written once.
    if (numbers_.pendingCode >= 0) {
        line_ += numbers_.FormatGCode(numbers_.pendingCode, ForceGCode());
        numbers_.pendingCode = -1;
        EndLine();
    }
    const std::string feed = FeedText();
    if (!feed.empty()) {
        out_.OutputLine(feed);
    }
    out_.OutputLine("M15");
}

void NC_WRITER::ExcellonMove(const lPOLY_EDGE& edge) {
    // Short arcs are written as G01 to their end point, without a radius and without being split.
    const bool arc = edge.IsArc() && edge.Length() > kShortestArcMove;
    const int code = !arc ? 1 : ((edge.flags & EF_CCW) != 0 ? 3 : 2);
    std::vector<lPOINT> targets;
    if (arc && TurnsMoreThanHalf(edge)) {
        // A radius names the shorter of the two arcs between its ends: the
        // longer one goes in two halves.
        targets.push_back(ArcMidpoint(edge));
    }
    targets.push_back(edge.EndPoint());
    for (const lPOINT end : targets) {
        const std::string coordinates(numbers_.FormatCoordinates(end.x, end.y, false));
        // An empty text means there is nothing to move. Testing it before the G code is added
        // keeps a lone code or radius from being written as a block.
        if (coordinates.empty()) {
            continue;
        }
        line_ += numbers_.FormatGCode(code, ForceGCode());
        line_ += coordinates;
        if (arc) {
            line_ += numbers_.FormatAxisLength('A', edge.radius);
        }
        EndLine();
    }
}

void NC_WRITER::WriteSiebMeyerRout(std::vector<EXPORT_PATH>& list, bool lastSection) {
    OrderExportPaths(list, false);
    numbers_.SetGFormat(false);
    numbers_.SetGlobalOffset({0, 0});
    routTool_ = 0;
    stepRepeat_.levels.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const EXPORT_PATH& path = list[i];
        const auto tool = static_cast<std::int32_t>(path.path->tool);
        // Both flags stay set until the next plunge, where SiebMeyerEnd writes the tool number and
        // the section markers and clears them. They are worked out before routTool_ and
        // stepRepeat_ take the new path's values.
        routToolChanged_ = tool != routTool_;
        stepRepeatChanged_ = StepRepeatChanged(path);
        routTool_ = tool;
        if (routToolChanged_ || stepRepeatChanged_) {
            CloseSiebMeyerStepRepeat();
            stepRepeat_ = path.stepRepeat;
        }
        const bool endFlag = EndFlagOf(format_.siebMeyerG11, lastSection && i + 1 == list.size());
        const ROUTING_PATH copy = *path.path;
        // A path written as a circle is complete, including its plunge and retract, so the edge
        // walk is skipped.
        if (WriteSiebMeyerCircle(copy)) {
            continue;
        }
        WalkRoutingPath(
            copy, endFlag, [this](const lPOLY_EDGE& edge, bool last) { SiebMeyerMove(edge, last); },
            [this](lPOINT start) { SiebMeyerEnd(start, true); },
            [this](lPOINT end, bool) { SiebMeyerEnd(end, false); }, settings_.routOptions,
            {settings_.routSagitta, &numbers_});
    }
    CloseSiebMeyerStepRepeat();
}

// Tries to write a closed, compensated path as a single circle block. False is returned before
// anything is written, so the caller can still walk the edges.
bool NC_WRITER::WriteSiebMeyerCircle(const ROUTING_PATH& path) {
    if ((path.flags & kPathCompensated) == 0 || path.path.IsOpen()) {
        return false;
    }
    FITTED_CIRCLE circle;
    if (!FitCircleToPolygon(path.path, ResolutionFactor() / kCircleToleranceDivisor, circle) ||
        circle.centre == kNoPoint) {
        return false;
    }
    const bool clockwise = path.path.ComputeOrientation() == 1;
    const bool right = (path.flags & kPathToolRight) != 0;
    // The side is left unless kPathToolRight is set: a clockwise path with the tool on the right
    // gives G46, a counter-clockwise one without that flag G45.
    const int code = clockwise
                         ? (right ? kCircleClockwiseRight : kCircleClockwiseLeft)
                         : (right ? kCircleCounterClockwiseRight : kCircleCounterClockwiseLeft);
    SiebMeyerEnd(circle.centre, true);
    line_ += numbers_.FormatCoordinates(circle.centre.x, circle.centre.y, true);
    line_ += FormatString("G%d", code);
    line_ += numbers_.FormatAxisLength('R', circle.diameter / 2);
    line_ += FeedText();
    EndLine();
    SiebMeyerEnd(circle.centre, false);
    // The feed state is carried across the reset, so that FeedText does not write the feed again
    // until the tool changes.
    const double feed = numbers_.lastFeed;
    numbers_.ResetModal();
    numbers_.lastFeed = feed;
    return true;
}

void NC_WRITER::CloseSiebMeyerStepRepeat() {
    const std::vector<SR_PTR>& levels = stepRepeat_.levels;
    numbers_.SetGlobalOffset({0, 0});
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        // The offsets are gathered first because the last one needs a different ending: three
        // copies give two blocks with M50 and a third with M50M30, which closes the level.
        const std::vector<lPOINT> offsets = [&level] {
            std::vector<lPOINT> all;
            level->ForEachCopyOffset([&all](lPOINT offset) { all.push_back(offset); });
            return all;
        }();
        for (std::size_t k = 0; k < offsets.size(); ++k) {
            line_ += numbers_.FormatOffsetXY(offsets[k].x, offsets[k].y);
            line_ += k + 1 < offsets.size() ? "M50" : "M50M30";
            EndLine();
        }
    }
    stepRepeat_.levels.clear();
}

// Plunge and retract both end any open path with T0, so that the plunge
// point reads as a move without a hit; the plunge names the tool only when it
// changed.
void NC_WRITER::SiebMeyerEnd(lPOINT point, bool plunge) {
    line_ += numbers_.FormatCoordinates(point.x, point.y, true);
    line_ += "T0";
    // The new number follows T0 in the same block, as in T0T7 for tool 7. Resetting lastFeed makes
    // the next move carry the feed of that tool.
    if (plunge && routToolChanged_) {
        line_ += FormatString("T%d", routTool_);
        routToolChanged_ = false;
        numbers_.lastFeed = -1.0;
    }
    if (plunge && stepRepeatChanged_) {
        // One M31 is written per level, two levels giving M31M31. CloseSiebMeyerStepRepeat later
        // ends them from the last level back.
        for (std::size_t i = 0; i < stepRepeat_.levels.size(); ++i) {
            line_ += "M31";
        }
        stepRepeatChanged_ = false;
    }
    EndLine();
}

void NC_WRITER::SiebMeyerMove(const lPOLY_EDGE& edge, bool last) {
    const lPOINT end = edge.EndPoint();
    const std::string coordinates(numbers_.FormatCoordinates(end.x, end.y, false));
    // Returning here leaves pendingCode untouched, so a compensation code waits for the next edge
    // that really moves.
    if (coordinates.empty()) {
        return;
    }
    line_ += coordinates;
    if (edge.IsArc()) {
        line_ += numbers_.FormatGCode((edge.flags & EF_CCW) != 0 ? 3 : 2, ForceGCode());
        // A negative radius stands for the arc of more than half a turn, so the arc stays in one
        // block: 270 degrees at radius 500 is written with -500.
        const std::int32_t radius = TurnsMoreThanHalf(edge) ? -edge.radius : edge.radius;
        line_ += numbers_.FormatAxisLength('R', radius);
    } else {
        line_ += numbers_.FormatGCode(1, ForceGCode());
    }
    const int pending = numbers_.pendingCode;
    // Left and right compensation are written for every format number, the cancelling code only
    // from kG40Version on. In either case the pending code is used up below.
    if (pending == kRoutCodeLeft || pending == kRoutCodeRight ||
        (pending == kRoutCodeNone && format_.siebMeyerVersion >= kG40Version)) {
        line_ += FormatString("G%d", pending);
    }
    numbers_.pendingCode = -1;
    if (last) {
        line_ += "G11";
    }
    line_ += FeedText();
    EndLine();
}

} // namespace kv
