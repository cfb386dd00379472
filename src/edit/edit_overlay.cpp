/*
 * Draws the temporary shapes of interactive edits over the board and turns clicks into finished
 * geometry. Shapes are painted by XOR, so painting the same state twice removes them: a change to
 * painted state has to happen between Erase and Draw, and drawn_ tells whether the next pass
 * paints or removes. Redraw moves the crosshair through that cycle, while the Start and Click
 * methods change mode_, anchor_ and the picked records and hand back paths, arcs or a commit
 * result. The polar and measuring lines and the highlight are painted independently of the mode.
 */
#include "edit/edit_overlay.hpp"

#include "edit/measure_reference.hpp"
#include "edit/overlay_shapes.hpp"
#include "edit/traces/chamfer_commands.hpp"
#include "edit/traces/trace_replacement.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/records/poly_record.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

namespace kv {

namespace {

constexpr int kAngleDecimals = 3;
constexpr int kErrNoOutline = 36;
constexpr std::uint8_t kDrawnFlags = kOverlayPolar | kOverlayMeasuring;

bool IsCircleMode(EditMode mode) {
    return mode == kEditInsertRoundPolygon || mode == kEditInsertCircle;
}

bool IsBoxMode(EditMode mode) {
    return mode == kEditInsertOutlineRect || mode == kEditInsertRectPolygon ||
           mode == kEditCheckPointBox;
}

// Relies on the arc modes being numbered without gaps, and on ArcTool using the same numbers,
// since mode_ is cast to it.
bool IsArcMode(EditMode mode) {
    return mode >= kEditInsertArc3Point && mode <= kEditInsertArcCenter;
}

bool IsTwoPointMode(EditMode mode) {
    return mode == kEditInsertArrow || mode == kEditBreakByLine;
}

// The arc as an open path of one edge, as it runs on the board.
lPOLY ArcPath(const lARC& arc) {
    lPOLY_EDGE edge;
    static_cast<lARC&>(edge) = arc;
    edge.mask = static_cast<std::uint8_t>(edge.mask & ~kTwinMaskBit);
    edge.flags = EF_ARC;
    return lPOLY(edge);
}

bool IsTraceInsertMode(EditMode mode) {
    return mode == kEditInsertTrace || mode == kEditInsertOrthoTrace ||
           mode == kEditInsertTracePair;
}

// Subtracts in 64 bits so that the subtraction itself cannot overflow; the result must still fit
// 32 bits on each axis.
lPOINT Difference(lPOINT to, lPOINT from) {
    return {static_cast<std::int32_t>(static_cast<std::int64_t>(to.x) - from.x),
            static_cast<std::int32_t>(static_cast<std::int64_t>(to.y) - from.y)};
}

} // namespace

// The angle is measured from the positive x axis towards positive y, between -180 and 180 degrees:
// (100, 100) gives 45, (0, -5) gives -90, and a zero vector 0.
std::string VectorAngleText(lPOINT vector) {
    const double degrees =
        std::atan2(static_cast<double>(vector.y), vector.x) * 180.0 / std::numbers::pi;
    return FormatNumberTrimmed(degrees, kAngleDecimals);
}

// Measures the sides from corner 0 to 1 and from 1 to 2: (0,0), (100,0), (100,50), (0,50) give 100
// and 50. For a turned rectangle the angle of the first side follows.
std::string RectSizeText(const std::vector<lPOINT>& corners, bool turned) {
    if (corners.size() != 4) {
        return {};
    }
    const auto side = [&corners](std::size_t i) {
        return static_cast<std::int32_t>(
            std::lround(corners[i].DistanceToD(corners[i + 1].x, corners[i + 1].y)));
    };
    std::string text = FormatPointInUnits(side(0), side(1), " X ", false);
    if (turned) {
        text += " " + VectorAngleText(Difference(corners[1], corners[0]));
    }
    return text;
}

bool IsStretchMode(EditMode mode) {
    return mode == kEditStretchTrace || mode == kEditStretchTraceOrtho;
}

// Snaps to the nearest of eight directions 45 degrees apart; the limits 22.5 and 67.5 degrees lie
// halfway between them. From (0,0), (100,30) has ratio 0.3 and gives (100,0); (100,80) has 0.8 and
// gives (80,80); (60,100) has 1.67 and gives (60,60). A diagonal thus takes the smaller of the two
// offsets.
lPOINT OrthoSnap(lPOINT anchor, lPOINT crosshair) {
    // tan 67.5 and tan 22.5 degrees.
    constexpr double kSteep = 2.414213562373095;
    constexpr double kFlat = 0.41421356237309515;
    const std::int64_t dx = std::int64_t{crosshair.x} - anchor.x;
    const std::int64_t dy = std::int64_t{crosshair.y} - anchor.y;
    if (dx == 0) {
        return {anchor.x, crosshair.y};
    }
    const double r = std::abs(static_cast<double>(dy)) / std::abs(static_cast<double>(dx));
    if (r >= kSteep) {
        return {anchor.x, crosshair.y};
    }
    if (r <= kFlat) {
        return {crosshair.x, anchor.y};
    }
    const auto sign = [](std::int64_t v) { return v < 0 ? -1 : 1; };
    const auto at = [&anchor](std::int64_t x, std::int64_t y) {
        return lPOINT{static_cast<std::int32_t>(anchor.x + x),
                      static_cast<std::int32_t>(anchor.y + y)};
    };
    return r <= 1 ? at(sign(dx) * std::llabs(dy), dy) : at(dx, sign(dy) * std::llabs(dx));
}

// The bend of a two-segment path: from (0,0) to (100,40) it is (0,40) with the vertical part
// first, otherwise (100,0).
lPOINT PairCorner(lPOINT a, lPOINT p, bool verticalFirst) {
    return verticalFirst ? lPOINT{a.x, p.y} : lPOINT{p.x, a.y};
}

void EDIT_OVERLAY::SetPainter(EDIT_OVERLAY_PAINTER* painter) {
    painter_ = painter;
    drawn_ = false;
}

bool EDIT_OVERLAY::HasDrawing() const {
    return mode_ != kEditIdle || (flags_ & kDrawnFlags) != 0 || highlight_ != nullptr;
}

// Paints the current state once more, which removes it only if nothing painted has changed since
// the last Draw. drawn_ is cleared here as well because Draw can return early without toggling it.
void EDIT_OVERLAY::Erase() {
    if (drawn_) {
        Draw();
        drawn_ = false;
    }
}

// Serves both passes, painting and removing, and so must produce the same shapes for the same
// state. Status texts are set only while drawn_ is false, so that erasing does not write them
// again.
void EDIT_OVERLAY::Draw() {
    if (painter_ == nullptr || !HasDrawing()) {
        return;
    }
    if ((flags_ & kOverlayMeasuring) != 0) {
        const lPOINT to = measureHeld_ ? measureTo_ : cursor_;
        painter_->XorLine(measureFrom_, to);
        painter_->XorDistanceLabel(measureFrom_, to, VectorAngleText(Difference(to, measureFrom_)));
    }
    if ((flags_ & kOverlayPolar) != 0) {
        painter_->XorLine(polarFrom_, cursor_);
    }
    if (mode_ == kEditMidpoint || mode_ == kEditMoveLayerByPick) {
        painter_->XorLine(anchor_, cursor_);
    }
    if (IsTraceInsertMode(mode_)) {
        const std::vector<lPOINT> path = PendingPath();
        for (std::size_t i = 1; i < path.size(); ++i) {
            painter_->XorLine(path[i - 1], path[i]);
        }
    }
    // In a three-click box the first side is still open until frameEdge_ is set, so it shows as a
    // line; from then on the box section below paints the rectangle.
    if (IsTwoPointMode(mode_) || mode_ == kEditArcChord ||
        (IsBoxMode(mode_) && threeClicks_ && !frameEdge_)) {
        painter_->XorLine(anchor_, cursor_);
    }
    if (IsStretchMode(mode_)) {
        painter_->XorLine(anchor_, StretchedEnd(cursor_));
    }
    if (mode_ == kEditMoveArcEnd) {
        if (const std::optional<lARC> arc = ArcWithEndAt(cursor_)) {
            painter_->XorPath(ArcPath(*arc));
        }
    }
    if (IsBoxMode(mode_) && (!threeClicks_ || frameEdge_)) {
        const std::vector<lPOINT> corners = PendingCorners();
        DrawClosedPath(corners);
        if (mode_ == kEditInsertRectPolygon && !drawn_) {
            SetStatusText(RectSizeText(corners, frameEdge_.has_value()));
        }
    }
    if (IsCircleMode(mode_) && cursor_ != anchor_) {
        const auto radius =
            static_cast<std::int32_t>(std::lround(anchor_.DistanceToD(cursor_.x, cursor_.y)));
        // The polygon takes a diameter: an anchor at (0,0) and a cursor at (30,40) give radius 50
        // and size 100.
        const lPOLYGROUP circle(lPOLY(anchor_.x, anchor_.y, 2 * radius));
        painter_->XorPolyGroups(&circle, false);
        if (!drawn_) {
            SetStatusText("Radius=" + FormatLengthDouble(radius));
        }
    }
    if (IsArcMode(mode_)) {
        DrawArcMode();
    }
    if (mode_ == kEditInsertElbow || mode_ == kEditInsertElbow90) {
        const std::vector<lPOINT> path =
            ElbowPath(picked_.segment, cursor_, mode_ == kEditInsertElbow90);
        for (std::size_t i = 1; i < path.size(); ++i) {
            painter_->XorLine(path[i - 1], path[i]);
        }
    }
    if (mode_ == kEditDragChamfer) {
        DrawChamfer();
    }
    if (mode_ == kEditMoveParallel || mode_ == kEditMoveChamferGroup ||
        (mode_ >= kEditMoveTracePair && mode_ <= kEditMoveKeepJunctions)) {
        for (const END_PTS& moved : MovedGroupAt(cursor_)) {
            painter_->XorLine(moved.start, moved.end);
        }
    }
    if (mode_ == kEditInsertEdgePolygon) {
        for (const END_PTS& edge : edges_) {
            if (edge.start != edge.end) {
                painter_->XorLine(edge.start, edge.end);
            }
        }
        painter_->XorLine(anchor_, cursor_);
    }
    if (mode_ == kEditDraggedOutline) {
        DrawDraggedOutline();
    }
    if (mode_ == kEditMidpoint) {
        painter_->XorDistanceLabel(anchor_, cursor_, VectorAngleText(Difference(cursor_, anchor_)));
    }
    DrawHighlight();
    drawn_ = !drawn_;
}

void EDIT_OVERLAY::DrawHighlight() {
    if (highlight_ != nullptr) {
        painter_->XorPolyGroups(highlight_.get(), false);
    }
}

void EDIT_OVERLAY::DrawClosedPath(const std::vector<lPOINT>& corners) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
        painter_->XorLine(corners[i], corners[(i + 1) % corners.size()]);
    }
}

// The chord always; the arc while it has a centre; the tangent's and the
// centre tool's guide line to the crosshair.
void EDIT_OVERLAY::DrawArcMode() {
    painter_->XorLine(chord_.start, chord_.end);
    // Right after the second click the crosshair still sits on the chord's end, which is also the
    // anchor, and there is no arc to show yet.
    if (cursor_ == anchor_) {
        return;
    }
    const auto tool = static_cast<ArcTool>(mode_);
    if (tool == ArcTool::kChordTangent) {
        painter_->XorLine(chord_.end, cursor_);
    } else if (tool == ArcTool::kCentre) {
        painter_->XorLine(chord_.start, cursor_);
    }
    if (const std::optional<lARC> arc = ToolArc(tool, chord_, cursor_, ccwArcs_)) {
        painter_->XorPath(ArcPath(*arc));
    }
}

// The rails to the chamfer's ends and the chamfer, straight or an arc.
void EDIT_OVERLAY::DrawChamfer() {
    const std::optional<CHAMFER_POINTS> points = chamfer_->PointsFor(cursor_);
    if (!points) {
        return;
    }
    painter_->XorLine(points->farA, points->p1);
    if (points->arc) {
        painter_->XorPath(ArcPath(*points->arc));
        if (!drawn_) {
            const lARC& arc = *points->arc;
            SetStatusText("Radius=" + FormatLengthDouble(arc.radius) +
                          ", Length=" + FormatLengthDouble(std::round(arc.radius * arc.Sweep())));
        }
    } else if (points->p1 != points->p2) {
        painter_->XorLine(points->p1, points->p2);
    }
    painter_->XorLine(points->p2, points->farB);
}

void EDIT_OVERLAY::DrawDraggedOutline() {
    if (draggedWidth_ <= 0) {
        return;
    }
    // The far sides are computed from the near ones plus the width, so an odd width keeps its
    // size: 7 gives half 3 and sides at -3 and +4 from the crosshair.
    const std::int32_t half = draggedWidth_ / 2;
    const lPOLYGROUP outline(draggedRound_ ? lPOLY(cursor_.x, cursor_.y, draggedWidth_)
                                           : lPOLY(lRECT{cursor_.x - half, cursor_.y - half,
                                                         cursor_.x - half + draggedWidth_,
                                                         cursor_.y - half + draggedWidth_}));
    painter_->XorPolyGroups(&outline, false);
}

std::vector<lPOINT> EDIT_OVERLAY::PendingCorners() const {
    return frameEdge_ ? FrameRectangle(*frameEdge_, cursor_) : BoxCorners(anchor_, cursor_);
}

// After a repaint of the view the old shapes are gone, so an Erase would paint them instead of
// removing them; drawn_ is reset directly.
void EDIT_OVERLAY::RedrawAfterPaint() {
    drawn_ = false;
    Draw();
}

void EDIT_OVERLAY::Redraw(lPOINT crosshair) {
    Erase();
    cursor_ = crosshair;
    FollowReferenceOutlines();
    Draw();
}

// Moves measureFrom_ to the boundary point nearest to the measured end, over the built reference
// outlines; with none it stays put. On equal distances the earlier outline wins. It changes what
// is painted, so it belongs between Erase and Draw.
void EDIT_OVERLAY::FollowReferenceOutlines() {
    const lPOINT to = measureHeld_ ? measureTo_ : cursor_;
    std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
    for (const std::unique_ptr<pkPOLY_D>& outline : referenceOutlines_) {
        if (!outline->IsBuilt()) {
            continue;
        }
        const std::uint32_t distance = DistanceToGroupBoundary(*outline, to.x, to.y);
        if (distance < best) {
            best = distance;
            measureFrom_ = NearestPointOnGroupBoundary(*outline, to.x, to.y);
        }
    }
}

// Erase comes first because it needs the mode, edges and outlines released below. The polar flag
// is left as it is, so the final Draw may still paint the polar line.
void EDIT_OVERLAY::End() {
    Erase();
    mode_ = kEditIdle;
    flags_ &= static_cast<std::uint8_t>(~kOverlayMeasuring);
    measureHeld_ = false;
    referenceOutlines_.clear();
    highlight_.reset();
    edges_.clear();
    frameEdge_.reset();
    chamfer_.reset();
    chamferTraces_.clear();
    Draw();
}

void EDIT_OVERLAY::StartTwoClickMode(EditMode mode, lPOINT anchor) {
    Erase();
    mode_ = mode;
    anchor_ = anchor;
    cursor_ = anchor;
    Draw();
}

void EDIT_OVERLAY::SetReady() {
    Erase();
    mode_ = kEditReady;
    Draw();
}

// Gives the path the next click would accept, and Draw shows the same one. Its end may differ from
// the cursor, as the ortho mode snaps it.
std::vector<lPOINT> EDIT_OVERLAY::PendingPath() const {
    switch (mode_) {
    case kEditInsertOrthoTrace:
        return {anchor_, OrthoSnap(anchor_, cursor_)};
    case kEditInsertTracePair:
        return {anchor_, PairCorner(anchor_, cursor_, pairVerticalFirst_), cursor_};
    default:
        return {anchor_, cursor_};
    }
}

// The first click in a mode only sets the anchor and returns an empty path. Later clicks return
// the pending path and move the anchor to its end, which in ortho mode is the snapped point: from
// (0,0), a click at (100,10) returns a path to (100,0), and the next segment starts there.
std::vector<lPOINT> EDIT_OVERLAY::TraceClick(EditMode mode, lPOINT point) {
    Erase();
    cursor_ = point;
    std::vector<lPOINT> path;
    if (mode_ != mode) {
        mode_ = mode;
        anchor_ = point;
    } else if (path = PendingPath(); path.back() == anchor_) {
        // A second click at the same place ends the chain.
        mode_ = kEditReady;
        path.clear();
    } else {
        anchor_ = path.back();
    }
    Draw();
    return path;
}

// The first click sets the anchor, and with three clicks in a box mode the second fixes
// frameEdge_. The closing click returns the shape: box corners, or anchor and point for the other
// modes. A click on the anchor ends the mode without a shape.
std::optional<std::vector<lPOINT>> EDIT_OVERLAY::ShapeClick(EditMode mode, lPOINT point,
                                                            bool threeClicks) {
    Erase();
    cursor_ = point;
    std::optional<std::vector<lPOINT>> shape;
    if (mode_ != mode) {
        mode_ = mode;
        anchor_ = point;
        threeClicks_ = threeClicks && IsBoxMode(mode);
        frameEdge_.reset();
    } else if (point != anchor_ && threeClicks_ && !frameEdge_) {
        frameEdge_ = END_PTS{anchor_, point};
    } else {
        if (point != anchor_) {
            shape = IsBoxMode(mode) ? PendingCorners() : std::vector<lPOINT>{anchor_, point};
        }
        mode_ = kEditReady;
        frameEdge_.reset();
    }
    Draw();
    return shape;
}

// The first click enters kEditArcChord and keeps the wanted mode in arcMode_, the second completes
// the chord and switches to that mode, the third asks ToolArc for the arc. The result is empty
// before the third click or if ToolArc gives none. A second click on the first point cancels.
std::optional<lARC> EDIT_OVERLAY::ArcClick(EditMode mode, lPOINT point) {
    Erase();
    cursor_ = point;
    std::optional<lARC> arc;
    if (mode_ != mode && mode_ != kEditArcChord) {
        mode_ = kEditArcChord;
        arcMode_ = mode;
        anchor_ = point;
    } else if (mode_ == kEditArcChord) {
        if (point == anchor_) {
            mode_ = kEditReady;
        } else {
            chord_ = {anchor_, point};
            anchor_ = point;
            mode_ = arcMode_;
        }
    } else {
        arc = ToolArc(static_cast<ArcTool>(mode_), chord_, point, ccwArcs_);
        mode_ = kEditReady;
    }
    Draw();
    return arc;
}

void EDIT_OVERLAY::SetCounterClockwiseArcs(bool on) {
    Erase();
    ccwArcs_ = on;
    Draw();
}

// Resets picked_ so that nothing from an earlier pick remains, then copies the trace's attributes
// and segment. The arc is not among them; StartArcEndMove adds it itself.
void EDIT_OVERLAY::StartElbow(EditMode mode, const ELEMENT_REC& trace, lPOINT point) {
    Erase();
    mode_ = mode;
    picked_ = ELEMENT_REC{};
    picked_.kind = trace.kind;
    picked_.dcode = trace.dcode;
    picked_.bank = trace.bank;
    picked_.layer = trace.layer;
    picked_.sublayer = trace.sublayer;
    picked_.net = trace.net;
    picked_.segment = trace.segment;
    anchor_ = point;
    cursor_ = point;
    Draw();
}

std::vector<lPOINT> EDIT_OVERLAY::ElbowClick(lPOINT point) {
    Erase();
    cursor_ = point;
    std::vector<lPOINT> path = ElbowPath(picked_.segment, point, mode_ == kEditInsertElbow90);
    mode_ = kEditReady;
    Draw();
    return path;
}

void EDIT_OVERLAY::StartChamfer(std::unique_ptr<CHAMFER_EDIT> edit, ELEMENT_REC picked,
                                std::vector<ELEMENT_REC> traces, bool newChamfer, lPOINT point) {
    Erase();
    chamfer_ = std::move(edit);
    picked_ = std::move(picked);
    chamferTraces_ = std::move(traces);
    newChamfer_ = newChamfer;
    mode_ = kEditDragChamfer;
    anchor_ = point;
    cursor_ = point;
    Draw();
}

bool EDIT_OVERLAY::ChamferClick(lPOINT point) {
    Erase();
    cursor_ = point;
    const std::optional<CHAMFER_POINTS> points = chamfer_->PointsFor(point);
    const auto rail = [this](std::int32_t index) {
        return &chamferTraces_[static_cast<std::size_t>(index)];
    };
    // The records point into chamferTraces_ and picked_, so the traces are cleared only after the
    // commit. A new chamfer has no existing element to pass, hence the null.
    const CHAMFER_RECORDS records{rail(chamfer_->RailA()), rail(chamfer_->RailB()),
                                  newChamfer_ ? nullptr : &picked_};
    mode_ = kEditReady;
    const bool committed = points && CommitChamfer(records, *points);
    chamfer_.reset();
    chamferTraces_.clear();
    Draw();
    return committed;
}

// GroupMove values are cast to EditMode here and back in MovedGroupAt, so the two must keep the
// same numbers. The traces share chamferTraces_ with the chamfer edit.
void EDIT_OVERLAY::StartGroupMove(GroupMove move, ELEMENT_REC picked,
                                  std::vector<ELEMENT_REC> traces, const MOVE_GROUP& group,
                                  lPOINT pick) {
    Erase();
    picked_ = std::move(picked);
    chamferTraces_ = std::move(traces);
    moveGroup_ = group;
    mode_ = static_cast<EditMode>(move);
    anchor_ = pick;
    cursor_ = pick;
    Draw();
}

// Passes the original segments and the whole offset from the pick, so successive crosshair moves
// do not add up. It reads the kind of move from mode_ and must run before the mode changes.
std::vector<END_PTS> EDIT_OVERLAY::MovedGroupAt(lPOINT cursor) const {
    std::vector<END_PTS> ends;
    for (const ELEMENT_REC& t : chamferTraces_) {
        ends.push_back(t.segment);
    }
    return MovedGroup(static_cast<GroupMove>(mode_), moveGroup_, picked_.segment, ends,
                      cursor - anchor_);
}

bool EDIT_OVERLAY::GroupMoveClick(lPOINT point) {
    Erase();
    cursor_ = point;
    const std::vector<END_PTS> moved = MovedGroupAt(point);
    std::vector<const ELEMENT_REC*> old{&picked_};
    for (const std::int32_t rail : {moveGroup_.railA, moveGroup_.railB}) {
        if (rail >= 0) {
            old.push_back(&chamferTraces_[static_cast<std::size_t>(rail)]);
        }
    }
    mode_ = kEditReady;
    const bool committed = ReplaceTraces(old, moved);
    chamferTraces_.clear();
    Draw();
    return committed;
}

// The end farther from the pick stays fixed as the anchor. For a trace from (0,0) to (100,0)
// picked at (90,0), the anchor is (0,0) and the cursor starts at (100,0). StartElbow has already
// drawn in the new mode, so a second Erase comes before these change.
void EDIT_OVERLAY::StartStretch(const ELEMENT_REC& trace, lPOINT pick, bool orthogonal) {
    StartElbow(orthogonal ? kEditStretchTraceOrtho : kEditStretchTrace, trace, pick);
    Erase();
    const END_PTS& ends = picked_.segment;
    const bool endNearer = IsEndNearerToPoint(ends, pick.x, pick.y) != 0;
    anchor_ = endNearer ? ends.start : ends.end;
    cursor_ = endNearer ? ends.end : ends.start;
    Draw();
}

void EDIT_OVERLAY::StartArcEndMove(const ELEMENT_REC& arc, lPOINT pick) {
    StartElbow(kEditMoveArcEnd, arc, pick);
    Erase();
    picked_.arc = arc.arc;
    // The arc's end points are stored relative to its centre, so adding the centre gives board
    // positions to compare with the pick.
    const END_PTS ends{arc.arc.start + arc.arc.centre, arc.arc.end + arc.arc.centre};
    arcEndMoves_ = IsEndNearerToPoint(ends, pick.x, pick.y) != 0;
    Draw();
}

// Stretches a copy, so picked_ keeps the original arc and each offset counts from the pick. Empty
// when StretchEnd refuses the offset.
std::optional<lARC> EDIT_OVERLAY::ArcWithEndAt(lPOINT cursor) const {
    lARC arc = picked_.arc;
    if (!arc.StretchEnd(arcEndMoves_, Difference(cursor, anchor_))) {
        return std::nullopt;
    }
    return arc;
}

std::optional<lARC> EDIT_OVERLAY::ArcEndClick(lPOINT point) {
    Erase();
    cursor_ = point;
    const std::optional<lARC> moved = ArcWithEndAt(point);
    mode_ = kEditReady;
    Draw();
    return moved;
}

lPOINT EDIT_OVERLAY::StretchedEnd(lPOINT cursor) const {
    return mode_ == kEditStretchTraceOrtho ? OrthoSnap(anchor_, cursor) : cursor;
}

END_PTS EDIT_OVERLAY::StretchClick(lPOINT point) {
    Erase();
    // Taken before mode_ is set to ready, since StretchedEnd snaps only in the ortho mode.
    const END_PTS stretched{anchor_, StretchedEnd(point)};
    cursor_ = point;
    mode_ = kEditReady;
    Draw();
    return stretched;
}

// Clicks add edges until a click on the last vertex. Clicking A, B, C, C stores AB and BC, returns
// A, B, C and goes idle. With fewer than two edges the repeated click drops them and entry starts
// anew from that point.
std::optional<std::vector<lPOINT>> EDIT_OVERLAY::EdgePolygonClick(lPOINT point) {
    Erase();
    cursor_ = point;
    std::optional<std::vector<lPOINT>> vertices;
    if (mode_ != kEditInsertEdgePolygon) {
        mode_ = kEditInsertEdgePolygon;
        edges_.clear();
    } else if (point != anchor_) {
        edges_.push_back({anchor_, point});
    } else if (edges_.size() >= 2) {
        vertices.emplace(1, edges_.front().start);
        for (const END_PTS& edge : edges_) {
            vertices->push_back(edge.end);
        }
        edges_.clear();
        mode_ = kEditIdle;
    } else {
        edges_.clear();
    }
    anchor_ = point;
    Draw();
    return vertices;
}

// The edges form a chain, so the first start plus the ends cover the vertices. Only those inside
// the window count, and of equally distant ones the earlier stays.
std::optional<lPOINT> EDIT_OVERLAY::NearestEnteredVertex(lPOINT crosshair,
                                                         const lRECT& window) const {
    if (mode_ != kEditInsertEdgePolygon || edges_.empty()) {
        return std::nullopt;
    }
    std::optional<lPOINT> nearest;
    double best = 0;
    const auto consider = [&](lPOINT v) {
        const double d = crosshair.DistanceToD(v.x, v.y);
        if (window.ContainsPoint(v) && (!nearest || d < best)) {
            nearest = v;
            best = d;
        }
    };
    consider(edges_.front().start);
    for (const END_PTS& edge : edges_) {
        consider(edge.end);
    }
    return nearest;
}

void EDIT_OVERLAY::ShowDraggedOutline(bool round, std::int32_t width, lPOINT crosshair) {
    Erase();
    mode_ = kEditDraggedOutline;
    draggedRound_ = round;
    draggedWidth_ = width;
    cursor_ = crosshair;
    Draw();
}

bool EDIT_OVERLAY::TogglePairOrder() {
    if (mode_ != kEditInsertTracePair) {
        return false;
    }
    Erase();
    pairVerticalFirst_ = !pairVerticalFirst_;
    Draw();
    return true;
}

void EDIT_OVERLAY::SetHighlight(GroupListPtr outline) {
    Erase();
    highlight_ = std::move(outline);
    Draw();
}

void EDIT_OVERLAY::SetRelativeOrigin(lPOINT crosshair) {
    Erase();
    relativeOrigin_ = crosshair;
    relativeInUse_ = true;
    if ((flags_ & kOverlayPolar) != 0) {
        polarFrom_ = crosshair;
    }
    cursor_ = crosshair;
    Draw();
    SetStatusText("Relative Origin set to " +
                  FormatPointInUnits(crosshair.x, crosshair.y, ", ", false));
}

void EDIT_OVERLAY::SetRelativeInUse(bool on) {
    Erase();
    relativeInUse_ = on;
    Draw();
}

void EDIT_OVERLAY::ClearRelativeOrigin() {
    Erase();
    relativeOrigin_ = {};
    relativeInUse_ = false;
    Draw();
}

void EDIT_OVERLAY::Rescale(double factor) {
    Erase();
    for (lPOINT* p :
         {&cursor_, &relativeOrigin_, &polarFrom_, &measureFrom_, &measureTo_, &anchor_}) {
        *p = {static_cast<std::int32_t>(std::lround(p->x * factor)),
              static_cast<std::int32_t>(std::lround(p->y * factor))};
    }
    Draw();
}

void EDIT_OVERLAY::SetPolarDisplay(bool on, lPOINT crosshair) {
    Erase();
    if (on) {
        flags_ |= kOverlayPolar;
        polarFrom_ = relativeOrigin_;
    } else {
        flags_ &= static_cast<std::uint8_t>(~kOverlayPolar);
    }
    cursor_ = crosshair;
    Draw();
}

void EDIT_OVERLAY::SetMeasureFromEdges(bool on) {
    Erase();
    fromEdges_ = on;
    Draw();
}

// With edge measuring on and no outline given, the selected elements' outlines are taken; if there
// are none the start is refused with an error, and a measurement already running ends. With on
// false it just stops measuring.
bool EDIT_OVERLAY::SetMeasureReference(bool on, lPOINT point, GroupListPtr outline) {
    if (on && outline == nullptr && fromEdges_) {
        outline = SelectedElementOutlines();
    }
    Erase();
    referenceOutlines_.clear();
    measureHeld_ = false;
    const bool refused = on && fromEdges_ && outline == nullptr;
    if (on && !refused) {
        flags_ |= kOverlayMeasuring;
        measureFrom_ = point;
        measureTo_ = point;
        cursor_ = point;
        for (const lPOLYGROUP* group = outline.get(); group != nullptr; group = group->next) {
            referenceOutlines_.push_back(std::make_unique<pkPOLY_D>(*group));
        }
        FollowReferenceOutlines();
    } else {
        flags_ &= static_cast<std::uint8_t>(~kOverlayMeasuring);
    }
    Draw();
    if (refused) {
        ReportError(kErrNoOutline);
    }
    return !refused;
}

// Clicks alternate: one starts a measurement, the next holds its end, and the one after that
// starts afresh.
void EDIT_OVERLAY::MeasuringClick(lPOINT point) {
    if ((flags_ & kOverlayMeasuring) == 0 || measureHeld_) {
        SetMeasureReference(true, point);
        return;
    }
    Erase();
    measureTo_ = point;
    measureHeld_ = true;
    cursor_ = point;
    FollowReferenceOutlines();
    Draw();
}

std::optional<lPOINT> EDIT_OVERLAY::HeldMeasurement() const {
    if ((flags_ & kOverlayMeasuring) == 0 || !measureHeld_) {
        return std::nullopt;
    }
    return Difference(measureTo_, measureFrom_);
}

lPOINT EDIT_OVERLAY::CurrentVector(lPOINT crosshair) const {
    if ((flags_ & kOverlayMeasuring) != 0) {
        return Difference(measureHeld_ ? measureTo_ : crosshair, measureFrom_);
    }
    return Difference(crosshair, polarFrom_);
}

// Measuring comes before the polar display, and that before the relative origin. A which of 0 asks
// for x, or the length in polar display, and other values for y or the angle: a polar vector
// (30,40) gives length 50 and an angle of about 53.13 degrees.
std::string EDIT_OVERLAY::PositionText(int which, lPOINT crosshair) const {
    if ((flags_ & kOverlayMeasuring) != 0) {
        const lPOINT v = CurrentVector(crosshair);
        return FormatLengthDouble(which == 0 ? v.x : v.y);
    }
    if ((flags_ & kOverlayPolar) != 0) {
        const lPOINT v = CurrentVector(crosshair);
        if (which == 0) {
            return FormatLengthDouble(std::hypot(static_cast<double>(v.x), v.y));
        }
        return VectorAngleText(v);
    }
    const lPOINT shown = relativeInUse_ ? Difference(crosshair, relativeOrigin_) : crosshair;
    return FormatLengthDouble(which == 0 ? shown.x : shown.y);
}

// Built on the first call and shared by all callers.
EDIT_OVERLAY& TheEditOverlay() {
    static EDIT_OVERLAY overlay;
    return overlay;
}

} // namespace kv
