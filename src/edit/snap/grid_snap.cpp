/*
 * Moves the points of flashes, straight draws and arcs onto the places a snap function gives. The
 * action loop calls back through the table of ELEMENT_SNAP, whose callbacks find their element in
 * Board().currentDbp. They work out the new geometry in a local copy and record undo before
 * writing it to the record, so a rejected snap leaves the element untouched. SnapSelectionToGrid
 * runs such a walk inside an edit command, then clears the selection and commits the result.
 */
#include "edit/snap/grid_snap.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/action_loop.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <cmath>

namespace kv {

namespace {

// Two coordinates at this limit add up to 2,000,000,000, which still fits a signed 32-bit integer.
constexpr std::int64_t kCoordinateLimit = 1000000000;

bool IsValidCoordinatePair(lPOINT p) {
    return std::llabs(p.x) <= kCoordinateLimit && std::llabs(p.y) <= kCoordinateLimit;
}

// The arc's new ends with its shape kept: the radius scaled with the chord,
// the centre on the side of the chord it was on. False when the old chord
// gives no centre.
bool RefitArc(lARC& arc, lPOINT oldStart, lPOINT oldEnd, lPOINT start, lPOINT end) {
    const double oldChord =
        std::hypot(double(oldEnd.x) - oldStart.x, double(oldEnd.y) - oldStart.y);
    if (oldChord == 0) {
        return false;
    }
    // Not zero when called from Arc: SnapSegment returns true only with two different ends, and
    // the division below relies on that.
    const double chord = std::hypot(double(end.x) - start.x, double(end.y) - start.y);
    const double radius = arc.radius * chord / oldChord;
    // Positive when the centre lies left of the line from start to end: (0,0) to (10,0) with
    // centre (5,5) gives 50.
    const double cross = (double(oldEnd.x) - oldStart.x) * (double(arc.centre.y) - oldStart.y) -
                         (double(oldEnd.y) - oldStart.y) * (double(arc.centre.x) - oldStart.x);
    // Distance from the chord's middle to the centre: radius 5 and chord 6 give 4. Rounding can
    // leave the radius just under half the chord, so the difference is held at 0 before the root.
    const double along = std::sqrt(std::max(radius * radius - chord * chord / 4, 0.0));
    // The unit normal to the new chord on the old centre's side.
    const double side = cross >= 0 ? 1 : -1;
    const double nx = -(double(end.y) - start.y) / chord * side;
    const double ny = (double(end.x) - start.x) / chord * side;
    const lPOINT centre{RoundToInt((start.x + end.x) / 2.0 + nx * along),
                        RoundToInt((start.y + end.y) / 2.0 + ny * along)};
    arc.centre = centre;
    arc.start = start - centre;
    arc.end = end - centre;
    arc.radius = RoundToInt(radius);
    return true;
}

// The walk re-files the record itself: it changes in place.
template <typename RECORD>
RECORD& CurrentRecord() {
    // The cast is unchecked; it holds because Table files each callback under the kind whose
    // record it reads.
    return *static_cast<RECORD*>(Board().currentDbp.element);
}

} // namespace

ELEMENT_SNAP::ELEMENT_SNAP(const SNAP_LIMIT& limit, std::optional<std::uint32_t> onlyDCode)
    : limit_(limit), onlyDCode_(onlyDCode) {}

// The callbacks capture this, so the ELEMENT_SNAP, and the limit it refers to, must outlive the
// walk.
KIND_ACTION_TABLE ELEMENT_SNAP::Table(bool traces) {
    KIND_ACTION_TABLE table{};
    table[kFlash] = [this] { return Flash(); };
    if (traces) {
        table[kStraight] = [this] { return Straight(); };
        table[kArc] = [this] { return Arc(); };
    }
    return table;
}

// Deleted arcs go through here as well, so the count shown to the user includes them.
ACT_V ELEMENT_SNAP::Counted(ACT_V verdict) {
    ++changed_;
    return verdict;
}

bool ELEMENT_SNAP::Passes() const {
    return !onlyDCode_ || Board().currentDbp.region->dcode == *onlyDCode_;
}

ACT_V ELEMENT_SNAP::Flash() {
    auto& flash = CurrentRecord<FLASH_RECORD>();
    lPOINT point = flash.point;
    if (!Passes() || !SnapPoint(limit_, point)) {
        return ACT_KEEP;
    }
    RecordUndoCurrentElement(1);
    flash.point = point;
    return Counted(ACT_CHANGED);
}

ACT_V ELEMENT_SNAP::Straight() {
    auto& draw = CurrentRecord<STRAIGHT_RECORD>();
    END_PTS segment = draw.segment;
    if (!Passes() || !SnapSegment(limit_, segment.start, segment.end)) {
        return ACT_KEEP;
    }
    RecordUndoCurrentElement(1);
    draw.segment = segment;
    return Counted(ACT_CHANGED);
}

ACT_V ELEMENT_SNAP::Arc() {
    if (!Passes()) {
        return ACT_KEEP;
    }
    lARC arc = CurrentRecord<ARC_RECORD>().arc;
    arc.MakeAbsolute();
    const lPOINT oldStart = arc.start;
    const lPOINT oldEnd = arc.end;
    lPOINT start = oldStart;
    lPOINT end = oldEnd;
    const bool fullCircle = (arc.mask & 31) == 31;
    // An arc whose ends both snap onto one point is gone.
    if (!fullCircle && SnapPoint(limit_, start) && SnapPoint(limit_, end) && start == end) {
        return Counted(ACT_UNDO_DELETE);
    }
    // The test above may have moved start before it failed on end, so both begin again from the
    // old ends.
    start = oldStart;
    end = oldEnd;
    if (!SnapSegment(limit_, start, end)) {
        return ACT_KEEP;
    }
    arc.MakeRelative();
    if (!fullCircle) {
        if (!RefitArc(arc, oldStart, oldEnd, start, end)) {
            return ACT_KEEP;
        }
    } else {
        // The ends are offsets from the centre by now, so shifting the centre carries the whole
        // circle: a start going from x 103 to 100 takes a centre at x 50 to 47.
        arc.centre = arc.centre + (start - oldStart);
    }
    arc.InitArc(false);
    // Undo is recorded after the last exit that keeps the arc, and before the record is
    // overwritten.
    RecordUndoCurrentElement(1);
    CurrentRecord<ARC_RECORD>().arc = arc;
    return Counted(ACT_CHANGED);
}

bool SnapPoint(const SNAP_LIMIT& limit, lPOINT& point) {
    const lPOINT q = limit.snap(point);
    if (!IsValidCoordinatePair(q) || q == point ||
        (limit.tolerance != 0 && !PointsNear(point, limit.tolerance, q))) {
        return false;
    }
    point = q;
    return true;
}

bool SnapSegment(const SNAP_LIMIT& limit, lPOINT& a, lPOINT& b) {
    lPOINT snappedA = a;
    lPOINT snappedB = b;
    const bool movedA = SnapPoint(limit, snappedA);
    const bool movedB = SnapPoint(limit, snappedB);
    if (!movedA && !movedB) {
        return false;
    }
    if (snappedA == snappedB) {
        // With a grid of 10, a at (0,0) already in place and b at (3,0) would meet at (0,0), so
        // the segment stays as it is.
        if (movedA != movedB) {
            return false;
        }
        // Ends (1,0) and (4,0) on a grid of 10 become (0,0) and (4,0), so the draw keeps a length.
        // A full circle with coinciding ends also comes this way, and Arc needs just the moved
        // start.
        a = snappedA;
        return snappedA != b;
    }
    a = snappedA;
    b = snappedB;
    return true;
}

bool SnapSelectionToGrid(const SNAP_LIMIT& limit, const std::string& gridText) {
    const CBusyScope busy(1);
    EditCommandScope command;
    FileService().RecordMacroStatementCode(kMacroSnapToGrid, {limit.tolerance});
    ELEMENT_SNAP run(limit);
    return command.Run([&] {
        if (!ForEachLayerOfUsedRange(run.Table(true))) {
            return false;
        }
        ShowCountMessage(run.Changed(), "element", ("snapped to grid=" + gridText).c_str(), false);
        // Must precede the commit, so that the old selection does not mix with the snapped
        // elements.
        SetAllSelected(false);
        CommitNewElements(true, false);
        return true;
    });
}

} // namespace kv
