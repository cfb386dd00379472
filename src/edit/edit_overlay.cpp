#include "edit/edit_overlay.hpp"

#include "edit/measure_reference.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/polygon/arc_chords.hpp"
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
    return mode == kEditInsertOutlineRect || mode == kEditInsertRectPolygon;
}

// Chords enough for a circle of the rubber band to look round.
constexpr int kCircleChords = 64;

bool IsTraceInsertMode(EditMode mode) {
    return mode == kEditInsertTrace || mode == kEditInsertOrthoTrace ||
           mode == kEditInsertTracePair;
}

lPOINT Difference(lPOINT to, lPOINT from) {
    return {static_cast<std::int32_t>(static_cast<std::int64_t>(to.x) - from.x),
            static_cast<std::int32_t>(static_cast<std::int64_t>(to.y) - from.y)};
}

} // namespace

std::string VectorAngleText(lPOINT vector) {
    const double degrees =
        std::atan2(static_cast<double>(vector.y), vector.x) * 180.0 / std::numbers::pi;
    return FormatNumberTrimmed(degrees, kAngleDecimals);
}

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

void EDIT_OVERLAY::Erase() {
    if (drawn_) {
        Draw();
        drawn_ = false;
    }
}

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
    if (mode_ == kEditInsertArrow) {
        painter_->XorLine(anchor_, cursor_);
    }
    if (IsBoxMode(mode_) && anchor_.x != cursor_.x && anchor_.y != cursor_.y) {
        const lPOINT corners[] = {anchor_, {cursor_.x, anchor_.y}, cursor_, {anchor_.x, cursor_.y}};
        for (std::size_t i = 0; i < 4; ++i) {
            painter_->XorLine(corners[i], corners[(i + 1) % 4]);
        }
    }
    if (IsCircleMode(mode_) && cursor_ != anchor_) {
        const double r = anchor_.DistanceToD(cursor_.x, cursor_.y);
        const auto at = [&](int i) {
            const double turn = 2 * std::numbers::pi * i / kCircleChords;
            return lPOINT{static_cast<std::int32_t>(std::lround(anchor_.x + r * std::cos(turn))),
                          static_cast<std::int32_t>(std::lround(anchor_.y + r * std::sin(turn)))};
        };
        for (int i = 0; i < kCircleChords; ++i) {
            painter_->XorLine(at(i), at(i + 1));
        }
    }
    if (mode_ == kEditMidpoint) {
        painter_->XorDistanceLabel(anchor_, cursor_, VectorAngleText(Difference(cursor_, anchor_)));
    }
    DrawHighlight();
    drawn_ = !drawn_;
}

void EDIT_OVERLAY::DrawHighlight() {
    for (const lPOLYGROUP* group = highlight_.get(); group != nullptr; group = group->next) {
        for (const lPOLY* poly = group->polys; poly != nullptr; poly = poly->next) {
            poly->ForEachEdge([this](const lPOLY_EDGE& edge, std::int32_t) {
                painter_->XorLine(edge.start, edge.end);
            });
        }
    }
}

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

void EDIT_OVERLAY::End() {
    Erase();
    mode_ = kEditIdle;
    flags_ &= static_cast<std::uint8_t>(~kOverlayMeasuring);
    measureHeld_ = false;
    referenceOutlines_.clear();
    highlight_.reset();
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

std::optional<END_PTS> EDIT_OVERLAY::ShapeClick(EditMode mode, lPOINT point) {
    Erase();
    cursor_ = point;
    std::optional<END_PTS> shape;
    if (mode_ != mode) {
        mode_ = mode;
        anchor_ = point;
    } else {
        if (point != anchor_) {
            shape = END_PTS{anchor_, point};
        }
        mode_ = kEditReady;
    }
    Draw();
    return shape;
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
    // Drawn as lines, so its arcs become chords once here.
    for (lPOLYGROUP* group = outline.get(); group != nullptr; group = group->next) {
        for (lPOLY* poly = group->polys; poly != nullptr; poly = poly->next) {
            PolygonArcsToChords(*poly, ARC_CHORD_PARAMS{});
        }
    }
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

lPOINT EDIT_OVERLAY::CurrentVector(lPOINT crosshair) const {
    if ((flags_ & kOverlayMeasuring) != 0) {
        return Difference(measureHeld_ ? measureTo_ : crosshair, measureFrom_);
    }
    return Difference(crosshair, polarFrom_);
}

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

EDIT_OVERLAY& TheEditOverlay() {
    static EDIT_OVERLAY overlay;
    return overlay;
}

} // namespace kv
