/*
 * Works out the path of a chamfer between two straight rails without touching the board. Start
 * finds the rails among the given traces, and SetUp derives their lines, the crossing point V and
 * the line or frame that dragging uses. After that, each cursor position is turned into end points
 * on the rails, by shifting a line for a straight chamfer or by solving for a tangent circle for
 * an arc. A cursor that gives no path falls back to the last one that did, which is the one thing
 * that changes between calls.
 */
#include "edit/traces/chamfer_edit.hpp"

#include "geometry/arcs/arc_fit.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/polygon/corner_fillets.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/segment_records.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace kv {

namespace {

constexpr char kNoCorner[] = "This point does not connect two straight traces";
constexpr char kParallelRails[] = "Cannot remove - rails are parallel";
constexpr char kNotAChamfer[] = "This arc is not a chamfer";
// A rail made unbounded runs to the edge of the coordinate square.
constexpr double kSquare = 1'000'000'000.0;

bool HasEndAt(const END_PTS& t, lPOINT p) {
    return t.start == p || t.end == p;
}

// Expects p to be one of the ends; for another point it gives the start.
lPOINT OtherEnd(const END_PTS& t, lPOINT p) {
    return t.start == p ? t.end : t.start;
}

// The point where the ray from `from` through `through` leaves the square.
lPOINT RayToSquare(lPOINT from, lPOINT through) {
    const double dx = static_cast<double>(through.x) - from.x;
    const double dy = static_cast<double>(through.y) - from.y;
    // The factor along the ray, 1 at `through`; the nearer wall of the square wins. From (0, 0)
    // through (3, 1), x allows 333,333,333.3 and y 1,000,000,000, so the ray leaves at
    // (1000000000, 333333333). When both points coincide t stays infinite and `through` is
    // returned.
    double t = std::numeric_limits<double>::infinity();
    if (dx != 0) {
        t = std::min(t, ((dx > 0 ? kSquare : -kSquare) - from.x) / dx);
    }
    if (dy != 0) {
        t = std::min(t, ((dy > 0 ? kSquare : -kSquare) - from.y) / dy);
    }
    return std::isfinite(t) ? RoundPoint(DPOINT{from.x + dx * t, from.y + dy * t}) : through;
}

// Strictly on the line's positive side (1), negative (-1) or on it (0).
int SideOf(const dLINE& line, lPOINT p) {
    const double value = line.ValueAt(p.x, p.y);
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}

} // namespace

bool MakesCorner(const END_PTS& t, const dLINE& line) {
    return t.start != t.end && LineThroughPoints(t.start, t.end).AngleTo(line) > kLeastCornerAngle;
}

CHAMFER_START CHAMFER_EDIT::Start(ChamferAction action, const END_PTS& picked, bool pickedIsArc,
                                  std::span<const END_PTS> traces, lPOINT pick, bool arcChamfer) {
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<CHAMFER_EDIT> edit(new CHAMFER_EDIT);
    const dLINE pickedLine = LineThroughPoints(picked.start, picked.end);
    END_PTS chamfer = picked;
    if (action == ChamferAction::kNew) {
        const lPOINT corner =
            IsEndNearerToPoint(picked, pick.x, pick.y) != 0 ? picked.end : picked.start;
        for (std::size_t i = 0; i < traces.size(); ++i) {
            const END_PTS& t = traces[i];
            // The first trace equal to the picked one gives rail B's index, and further duplicates
            // are kept from becoming rail A. The loop runs to the end because the picked trace may
            // come after rail A. If it is not in the list, railB_ stays -1 although the rail's
            // geometry is set below.
            if (SameSegment(t, picked)) {
                edit->railB_ = edit->railB_ < 0 ? static_cast<std::int32_t>(i) : edit->railB_;
            } else if (edit->railA_ < 0 && HasEndAt(t, corner) && MakesCorner(t, pickedLine)) {
                edit->railA_ = static_cast<std::int32_t>(i);
                edit->a_.far = OtherEnd(t, corner);
            }
        }
        if (edit->railA_ < 0) {
            return {nullptr, kNoCorner};
        }
        edit->a_.inner = corner;
        edit->b_ = {OtherEnd(picked, corner), corner, {}, {}};
        // A new chamfer has no extent yet, so it is passed on as a point; SetUp returns for kNew
        // before reading it.
        chamfer = {corner, corner};
        edit->arc_ = arcChamfer;
    } else {
        for (std::size_t i = 0; i < traces.size() && (edit->railA_ < 0 || edit->railB_ < 0); ++i) {
            const END_PTS& t = traces[i];
            // Skips the chamfer itself and traces that run on almost straight from it. A trace
            // taken as rail A is not considered for rail B, so two different entries are needed.
            if (SameSegment(t, picked) || !MakesCorner(t, pickedLine)) {
                continue;
            }
            if (edit->railA_ < 0 && HasEndAt(t, picked.start)) {
                edit->railA_ = static_cast<std::int32_t>(i);
                edit->a_ = {OtherEnd(t, picked.start), picked.start, {}, {}};
            } else if (edit->railB_ < 0 && HasEndAt(t, picked.end)) {
                edit->railB_ = static_cast<std::int32_t>(i);
                edit->b_ = {OtherEnd(t, picked.end), picked.end, {}, {}};
            }
        }
        // A chamfer with one rail or none is not a corner this tool edits.
        if (edit->railA_ < 0 || edit->railB_ < 0) {
            return {nullptr, kNoCorner};
        }
        edit->arc_ = pickedIsArc;
    }
    std::string refusal = edit->SetUp(action, chamfer);
    if (!refusal.empty()) {
        return {nullptr, std::move(refusal)};
    }
    return {std::move(edit), {}};
}

std::string CHAMFER_EDIT::SetUp(ChamferAction action, const END_PTS& chamfer) {
    // Saved before a far end can be moved out to the square's edge below; the finished path is
    // built from these.
    a_.keptFar = a_.far;
    b_.keptFar = b_.far;
    a_.line = LineThroughPoints(a_.far, a_.inner);
    b_.line = LineThroughPoints(b_.inner, b_.far);
    v_ = IntersectLines(a_.line, b_.line);
    if (action == ChamferAction::kNew) {
        BuildCornerFrame();
        return {};
    }
    // With the inner ends at V, the chamfer may slide right up to the corner and not just as far
    // as its old ends.
    if (HasPoint(v_)) {
        a_.inner = v_;
        b_.inner = v_;
    }
    chamferLine_ = LineThroughPoints(chamfer.start, chamfer.end);
    if (action == ChamferAction::kDelete) {
        return HasPoint(v_) ? std::string{} : kParallelRails;
    }
    // A proper cut has both far ends strictly on one side of the chamfer and V strictly on the
    // other. With V at (0, 0), far ends (0, 50) and (50, 0) and a chamfer from (0, 10) to (10, 0),
    // the line x + y = 10 separates them as required.
    const int sideA = SideOf(chamferLine_, a_.far);
    const bool properCut = HasPoint(v_) && sideA != 0 && sideA == SideOf(chamferLine_, b_.far) &&
                           SideOf(chamferLine_, v_) == -sideA;
    if (properCut) {
        // A straight chamfer keeps its own slope while dragged, so just the arc needs the bisector
        // frame.
        if (arc_) {
            BuildCornerFrame();
        }
        return {};
    }
    if (arc_) {
        return kNotAChamfer;
    }
    // The chamfer slides along the rails' whole lines.
    a_.far = RayToSquare(chamfer.start, a_.far);
    b_.far = RayToSquare(chamfer.end, b_.far);
    a_.inner = chamfer.start;
    b_.inner = chamfer.end;
    return {};
}

void CHAMFER_EDIT::BuildCornerFrame() {
    if (!HasPoint(v_)) {
        dLINE a = a_.line;
        dLINE b = b_.line;
        a.Normalize();
        b.Normalize();
        // The normals may point opposite ways, and the sign turns the second to agree before the
        // offsets are averaged. Normals (0, 1) and (0, -1) with c values 0 and 10 give c = -5, the
        // parallel line halfway between.
        const double sign = a.a * b.a + a.b * b.b < 0 ? -1.0 : 1.0;
        chamferLine_ = {a.a, a.b, (a.c + sign * b.c) / 2, a.flags};
        return;
    }
    const double ux = static_cast<double>(a_.far.x) - v_.x;
    const double uy = static_cast<double>(a_.far.y) - v_.y;
    const double wx = static_cast<double>(b_.far.x) - v_.x;
    const double wy = static_cast<double>(b_.far.y) - v_.y;
    const double lu = std::hypot(ux, uy);
    const double lw = std::hypot(wx, wy);
    const double longer = std::max(lu, lw);
    // Both rails taken as long as the longer: the bisector point.
    const double qx = v_.x + (ux * longer / lu + wx * longer / lw) / 2;
    const double qy = v_.y + (uy * longer / lu + wy * longer / lw) / 2;
    const lPOINT q = RoundPoint(DPOINT{qx, qy});
    if (!arc_) {
        // A new straight chamfer runs square to the bisector. The line starts through V, and
        // StraightPoints moves it to the cursor.
        chamferLine_ = PerpendicularLineAt(v_, q, v_);
        return;
    }
    // For an arc this member holds the bisector itself, and ArcPoints reads it as such.
    chamferLine_ = LineThroughPoints(v_, q);
    bisectorAngle_ = std::atan2(qy - v_.y, qx - v_.x);
    // The clamp keeps a cosine that rounding has pushed just past 1 or -1 within the domain of
    // acos. For a right angle k_ becomes 0.5.
    const double theta = std::acos(std::clamp((ux * wx + uy * wy) / (lu * lw), -1.0, 1.0));
    k_ = std::cos(theta / 2) * std::cos(theta / 2);
    // Rail A on the frame's left.
    const double turn = std::numbers::pi / 2 - bisectorAngle_;
    // The sum is rail A's x in the rotated frame, and a positive one means it lies on the right.
    // The indices are swapped along with the rails so that each still names its own trace; callers
    // must therefore read RailA and RailB after Start and not assume that the picked trace is rail
    // B.
    if (ux * std::cos(turn) - uy * std::sin(turn) > 0) {
        std::swap(a_, b_);
        std::swap(railA_, railB_);
    }
}

std::optional<CHAMFER_POINTS> CHAMFER_EDIT::PointsFor(lPOINT cursor) {
    if (std::optional<CHAMFER_POINTS> points = PointsThrough(cursor)) {
        lastValid_ = cursor;
        return points;
    }
    // The path is computed again from the remembered cursor, so nothing but that point has to be
    // kept.
    return HasPoint(lastValid_) ? PointsThrough(lastValid_) : std::nullopt;
}

std::optional<CHAMFER_POINTS> CHAMFER_EDIT::PointsThrough(lPOINT cursor) const {
    return arc_ ? ArcPoints(cursor) : StraightPoints(cursor);
}

// Needs V to exist, which Start ensures for kDelete by refusing parallel rails.
CHAMFER_POINTS CHAMFER_EDIT::Deleted() const {
    return Path(v_, v_);
}

std::optional<CHAMFER_POINTS> CHAMFER_EDIT::RadiusArc(std::int32_t radius) const {
    lPOLY_EDGE edge;
    if (!HasPoint(v_) || !FilletArcAtCorner(true, radius, a_.keptFar, v_, b_.keptFar, edge)) {
        return std::nullopt;
    }
    // The fillet runs from rail A to rail B, stored clockwise.
    const bool ccw = (edge.flags & EF_CCW) != 0;
    // The edge holds its ends relative to the centre, so the centre is added for the path's points
    // and taken off again for the arc record. The direction flag decides which end lies on rail A.
    const lPOINT p1 = (ccw ? edge.end : edge.start) + edge.centre;
    const lPOINT p2 = (ccw ? edge.start : edge.end) + edge.centre;
    lARC arc{p1 - edge.centre, p2 - edge.centre, edge.centre, 0, 0};
    try {
        arc.InitArc(ccw);
    } catch (const BadArcError&) {
        return std::nullopt;
    }
    CHAMFER_POINTS points = Path(p1, p2);
    points.arc = arc;
    return points;
}

// Uses the kept far ends, so a rail stretched to the square's edge does not reach the result.
CHAMFER_POINTS CHAMFER_EDIT::Path(lPOINT p1, lPOINT p2) const {
    return {a_.keptFar, p1, p2, b_.keptFar, std::nullopt};
}

std::optional<CHAMFER_POINTS> CHAMFER_EDIT::StraightPoints(lPOINT cursor) const {
    dLINE through = chamferLine_;
    // Shifts a copy of the line and keeps its slope. With rails from (0, 0) to (0, 50) and (50,
    // 0), the line x + y = 10 and a cursor at (12, 8), it becomes x + y = 20 and the ends are (0,
    // 20) and (20, 0).
    through.SetThroughPoint(cursor.x, cursor.y);
    const lPOINT p1 = IntersectLines(through, a_.line);
    const lPOINT p2 = IntersectLines(through, b_.line);
    // Both points already lie on the rails' lines, so a box test is enough to tell whether they
    // are within the rails.
    if (!HasPoint(p1) || !HasPoint(p2) || !SegmentBoxContainsPoint({a_.far, a_.inner}, p1) ||
        !SegmentBoxContainsPoint({b_.inner, b_.far}, p2)) {
        return std::nullopt;
    }
    return Path(p1, p2);
}

std::optional<CHAMFER_POINTS> CHAMFER_EDIT::ArcPoints(lPOINT cursor) const {
    if (!HasPoint(v_)) {
        return std::nullopt;
    }
    // Turns the cursor about V so that the bisector becomes the +y axis: y is then the distance
    // into the corner and x the distance to the side.
    const double turn = std::numbers::pi / 2 - bisectorAngle_;
    const double dx = static_cast<double>(cursor.x) - v_.x;
    const double dy = static_cast<double>(cursor.y) - v_.y;
    const double x = dx * std::cos(turn) - dy * std::sin(turn);
    const double y = dx * std::sin(turn) + dy * std::cos(turn);
    // Within half a unit of V along the bisector the chamfer shrinks to nothing and the rails meet
    // at V.
    if (std::lround(y) == 0) {
        return Path(v_, v_);
    }
    if (y < 0) {
        return std::nullopt;
    }
    // A circle tangent to both rails, centred at distance c along the bisector, passes through (x,
    // y) when k_ * c * c - 2 * c * y + x * x + y * y = 0. The larger root puts the cursor on the
    // side of the circle facing V. At a right angle with the cursor at (0, 10), d is 50 and c is
    // 34.14, rounded to 34.
    const double d = y * y - (x * x + y * y) * k_;
    lPOINT centre = kNoPoint;
    if (d >= 0) {
        const double c = std::round((std::sqrt(d) + y) / k_);
        centre = RoundPoint(
            DPOINT{v_.x + c * std::cos(bisectorAngle_), v_.y + c * std::sin(bisectorAngle_)});
    } else {
        // Off every tangent circle: only a cursor on a rail places one.
        const dLINE bisector = chamferLine_;
        for (const RAIL* rail : {&a_, &b_}) {
            dLINE line = rail->line;
            if (line.DistanceToPoint(cursor.x, cursor.y) < 0.5 &&
                SegmentBoxContainsPoint({rail->far, rail->inner}, cursor)) {
                // The square line through the cursor meets the bisector at the centre of the
                // circle touching the rail right there.
                centre =
                    IntersectLines(PerpendicularLineAt(rail->far, rail->inner, cursor), bisector);
                break;
            }
        }
    }
    if (!HasPoint(centre)) {
        return std::nullopt;
    }
    dLINE lineA = a_.line;
    dLINE lineB = b_.line;
    // The feet of the perpendiculars from the centre are the tangent points; they must differ and
    // lie within both rails.
    const lPOINT p1 = lineA.Foot(centre.x, centre.y);
    const lPOINT p2 = lineB.Foot(centre.x, centre.y);
    if (p1 == p2 || !SegmentBoxContainsPoint({a_.far, a_.inner}, p1) ||
        !SegmentBoxContainsPoint({b_.inner, b_.far}, p2)) {
        return std::nullopt;
    }
    // From rail A round the corner's inside to rail B: counter-clockwise.
    lARC arc{p1 - centre, p2 - centre, centre, 0, 0};
    try {
        // The fixed direction relies on BuildCornerFrame having put rail A on the left of the
        // bisector.
        arc.InitArc(true);
    } catch (const BadArcError&) {
        return std::nullopt;
    }
    CHAMFER_POINTS points = Path(p1, p2);
    points.arc = arc;
    return points;
}

} // namespace kv
