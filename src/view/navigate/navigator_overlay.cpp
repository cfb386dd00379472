#include "view/navigate/navigator_overlay.hpp"

#include "board/tables/layer_descriptors.hpp"
#include "raster/raster_painter.hpp"
#include "view/navigate/overlay_marks.hpp"
#include "view/navigate/routing_overlay.hpp"
#include "view/overlays/overlays.hpp"
#include "view/overlays/view_labels.hpp"
#include "view/overlays/view_mark.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace kv::view {

namespace {

constexpr std::uint32_t kViolationColour = 0xFFFFFF;
// Violation circles are drawn as this many chords.
constexpr int kCircleChords = 64;

bool IsMarkersKind(int kind) {
    return kind == kNavigatorLayerCompare || kind == kNavigatorDfmResults ||
           kind == kNavigatorMarkersDrawn ||
           (kind >= kNavigatorDrillPath && kind <= kNavigatorComponentValidation);
}

bool IsMarkerLayerVisible(std::int32_t layer) {
    if (layer < 1 || layer > 255) {
        return true;
    }
    return (LayerDesc(layer).cfg.state & kLayerVisible) != 0;
}

lPOINT HalfSize(const NAVIGATOR_OVERLAY_OPTIONS& options) {
    return {options.markerSize.x / 2, options.markerSize.y / 2};
}

void DrawPoints(const NAVIGATOR_STATE& state, RENDER_TARGET& target, const VIEW_STATE& view,
                lPOINT half) {
    if (state.points.empty()) {
        return;
    }
    OVERLAY_MARKS marks(target);
    for (const lPOINT& point : state.points) {
        marks.Marker(UnitsToPixel(view, point.x, point.y), half);
    }
}

// Shaft and a head of two strokes at the tip, the head half the marker
// height long.
void DrawArrow(OVERLAY_MARKS& marks, lPOINT from, lPOINT to, std::int32_t head) {
    marks.Line(from, to);
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    if (length <= 0) {
        return;
    }
    const double ux = dx / length;
    const double uy = dy / length;
    for (const double side : {0.5, -0.5}) {
        const double bx = to.x - head * (ux - side * uy);
        const double by = to.y - head * (uy + side * ux);
        marks.Line(to, {static_cast<std::int32_t>(std::lround(bx)),
                        static_cast<std::int32_t>(std::lround(by))});
    }
}

void DrawMarkers(const MARKER_LIST& markers, RENDER_TARGET& target, const VIEW_STATE& view,
                 lPOINT half) {
    std::vector<POINT_LABEL> labels;
    {
        OVERLAY_MARKS marks(target);
        for (const GX_MARKER& marker : markers.items) {
            if (!IsMarkerLayerVisible(marker.layer)) {
                continue;
            }
            const MARKER_CORNERS box = MarkerBox(marker);
            const lPOINT a = UnitsToPixel(view, box.first.x, box.first.y);
            if (box.first == box.second) {
                marks.Marker(a, half);
                continue;
            }
            const lPOINT b = UnitsToPixel(view, box.second.x, box.second.y);
            if (marker.kind == kMarkerLine && a != b) {
                marks.Line(a, b);
            } else if (marker.kind == kMarkerArrow) {
                DrawArrow(marks, a, b, half.y);
                labels.push_back({marker.text, {(a.x + b.x) / 2, (a.y + b.y) / 2}});
            }
        }
    }
    DrawPointLabels(labels);
}

// Lines and circles of the violations into a plane, then painted opaque.
class VIOLATION_PAINTER {
public:
    VIOLATION_PAINTER(RENDER_TARGET& target, const VIEW_STATE& view,
                      const NAVIGATOR_OVERLAY_OPTIONS& options)
        : target_(target), view_(view), options_(options), half_(HalfSize(options)),
          painter_(plane_, unused_) {
        const lPOINT size = target.Size();
        plane_.SetSize(static_cast<std::uint32_t>(std::max(size.x, 0)),
                       static_cast<std::uint32_t>(std::max(size.y, 0)));
        plane_.Clear();
        painter_.SetSpanMode(kSpanSharedSet);
        painter_.SetViewport(size.x - 1, size.y - 1);
    }
    ~VIOLATION_PAINTER() {
        target_.SetTransferColour(kViolationColour);
        plane_.BlitTo(target_, BlitOp::kPaint, 0, 0);
    }
    VIOLATION_PAINTER(const VIOLATION_PAINTER&) = delete;
    VIOLATION_PAINTER& operator=(const VIOLATION_PAINTER&) = delete;

    void Violation(const CDRCViolation& v) {
        Segment({v.x1, v.y1}, {v.x2, v.y2}, v.code == kViolationCircleCode);
        if (v.hasSecondMark) {
            Segment({v.x3, v.y3}, {v.x4, v.y4}, false);
        }
    }

private:
    static constexpr std::int32_t kViolationCircleCode = 9;

    void Segment(lPOINT first, lPOINT second, bool circle) {
        if (first == second) {
            Marker(first);
            return;
        }
        const lPOINT a = UnitsToPixel(view_, first.x, first.y);
        const lPOINT b = UnitsToPixel(view_, second.x, second.y);
        if (Meets(a, b)) {
            painter_.segment = {a.x, a.y, b.x, b.y};
            painter_.DrawLine();
            if (circle) {
                Circle(a, std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)));
            }
        }
        if (options_.xMarkerForAll) {
            Marker({static_cast<std::int32_t>((std::int64_t{first.x} + second.x) / 2),
                    static_cast<std::int32_t>((std::int64_t{first.y} + second.y) / 2)});
        }
    }
    bool Meets(lPOINT a, lPOINT b) const {
        return std::max(a.x, b.x) >= 0 && std::max(a.y, b.y) >= 0 &&
               std::min(a.x, b.x) <= painter_.ViewportMaxX() &&
               std::min(a.y, b.y) <= painter_.ViewportMaxY();
    }
    void Marker(lPOINT point) {
        const lPOINT pixel = UnitsToPixel(view_, point.x, point.y);
        DrawMarkerCross(painter_, pixel, half_);
    }
    void Circle(lPOINT centre, std::int32_t radius) {
        lPOINT previous{centre.x + radius, centre.y};
        for (int i = 1; i <= kCircleChords; ++i) {
            const double angle = 2 * std::numbers::pi * i / kCircleChords;
            const lPOINT next{
                centre.x + static_cast<std::int32_t>(std::lround(radius * std::cos(angle))),
                centre.y + static_cast<std::int32_t>(std::lround(radius * std::sin(angle)))};
            painter_.segment = {previous.x, previous.y, next.x, next.y};
            painter_.DrawLine();
            previous = next;
        }
    }

    RENDER_TARGET& target_;
    const VIEW_STATE& view_;
    const NAVIGATOR_OVERLAY_OPTIONS& options_;
    lPOINT half_;
    RASTER_BUFFER plane_;
    RASTER_BUFFER unused_;
    RASTER_PAINTER painter_;
};

void PaintCurrentNavigator(RENDER_TARGET& target, const VIEW_STATE& view) {
    NAVIGATOR_OVERLAY_OPTIONS options;
    options.markerSize = TheMark().markerSize;
    DrawNavigatorOverlay(TheNavigator(), Markers(), target, view, options);
}

} // namespace

void DrawNavigatorOverlay(const NAVIGATOR_STATE& state, const MARKER_LIST& markers,
                          RENDER_TARGET& target, const VIEW_STATE& view,
                          const NAVIGATOR_OVERLAY_OPTIONS& options) {
    const lPOINT size = target.Size();
    if (size.x <= 0 || size.y <= 0) {
        return;
    }
    const lPOINT half = HalfSize(options);
    if (state.kind == kNavigatorDrcErrors) {
        VIOLATION_PAINTER painter(target, view, options);
        for (const CDRCViolation& violation : state.violations.records) {
            painter.Violation(violation);
        }
    } else if (state.kind == kNavigatorLoadedPoints || state.kind == kNavigatorGivenPoints) {
        DrawPoints(state, target, view, half);
    } else if (IsMarkersKind(state.kind)) {
        DrawMarkers(markers, target, view, half);
    }
    if ((state.flags & kPrecedenceLabelsShown) != 0) {
        DrawPrecedenceLabels(state, target, view);
    }
    if (state.routingPaths) {
        DrawRoutingDirections(*state.routingPaths, target, view, options.markerSize);
    }
}

void InstallNavigatorOverlay() {
    SetNavigatorOverlayPainter(PaintCurrentNavigator);
}

} // namespace kv::view
