/*
 * Paints what the navigator lists on top of the view: rule violations, points or markers, chosen
 * by the navigator's kind, then precedence labels and routing directions whatever the kind. Points
 * and markers go straight to the target as overlay marks. Violations are first rasterised into one
 * bit plane per colour group, and the planes are then combined so that each pixel belongs to one
 * group before colour is applied. A registered callback gathers the current navigator, markers,
 * job and settings and passes them on, so the drawing functions work only from their arguments and
 * the layer table.
 */
#include "view/navigate/navigator_overlay.hpp"

#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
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

constexpr std::uint32_t kViolationWhite = 0xFFFFFF;
// Violation circles are drawn as this many chords.
constexpr int kCircleChords = 64;

bool IsMarkersKind(int kind) {
    return kind == kNavigatorLayerCompare || kind == kNavigatorDfmResults ||
           kind == kNavigatorMarkersDrawn ||
           (kind >= kNavigatorDrillPath && kind <= kNavigatorComponentValidation);
}

bool IsMarkerLayerVisible(std::int32_t layer) {
    // A number outside 1 to 255 has no layer whose visibility could hide the marker, so the marker
    // is shown; the test also keeps such numbers from the table lookup.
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
    // Without a length there is no direction, and the divisions below would be by zero.
    if (length <= 0) {
        return;
    }
    const double ux = dx / length;
    const double uy = dy / length;
    for (const double side : {0.5, -0.5}) {
        // Goes back from the tip by head along the shaft and half of that sideways. For an arrow
        // from (0,0) to (100,0) with head 10, the strokes end at (90,-5) and (90,5).
        const double bx = to.x - head * (ux - side * uy);
        const double by = to.y - head * (uy + side * ux);
        marks.Line(to, {static_cast<std::int32_t>(std::lround(bx)),
                        static_cast<std::int32_t>(std::lround(by))});
    }
}

void DrawMarkers(const MARKER_LIST& markers, RENDER_TARGET& target, const VIEW_STATE& view,
                 lPOINT half) {
    // Labels are collected while the marks are drawn and handed over once the block has ended the
    // marks object.
    std::vector<POINT_LABEL> labels;
    {
        OVERLAY_MARKS marks(target);
        for (const GX_MARKER& marker : markers.items) {
            if (!IsMarkerLayerVisible(marker.layer)) {
                continue;
            }
            const MARKER_CORNERS box = MarkerBox(marker);
            const lPOINT a = UnitsToPixel(view, box.first.x, box.first.y);
            // The corners are compared in database units, so only a marker without any extent
            // becomes a cross, not one that merely looks small at this zoom.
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

// Lines and circles of violations into a plane of the target's size.
class VIOLATION_PAINTER {
public:
    // The view and options are kept as references and must outlive the painter. The plane gets the
    // target's size before it is cleared, and the viewport ends at the last pixel, one less than
    // that size.
    VIOLATION_PAINTER(RASTER_BUFFER& plane, const RENDER_TARGET& target, const VIEW_STATE& view,
                      const NAVIGATOR_OVERLAY_OPTIONS& options)
        : view_(view), options_(options), half_(HalfSize(options)), painter_(plane, unused_) {
        const lPOINT size = target.Size();
        plane.SetSize(static_cast<std::uint32_t>(std::max(size.x, 0)),
                      static_cast<std::uint32_t>(std::max(size.y, 0)));
        plane.Clear();
        painter_.SetSpanMode(kSpanSharedSet);
        painter_.SetViewport(size.x - 1, size.y - 1);
    }
    VIOLATION_PAINTER(const VIOLATION_PAINTER&) = delete;
    VIOLATION_PAINTER& operator=(const VIOLATION_PAINTER&) = delete;

    void Violation(const CDRCViolation& v) {
        // Only the first mark can carry the circle, and only for this one code.
        Segment({v.x1, v.y1}, {v.x2, v.y2}, v.code == kDrcNoPadRingCode);
        if (v.hasSecondMark) {
            Segment({v.x3, v.y3}, {v.x4, v.y4}, false);
        }
    }

private:
    void Segment(lPOINT first, lPOINT second, bool circle) {
        if (first == second) {
            Marker(first);
            return;
        }
        const lPOINT a = UnitsToPixel(view_, first.x, first.y);
        const lPOINT b = UnitsToPixel(view_, second.x, second.y);
        // Lines wholly to one side of the plane are skipped before they reach the rasteriser.
        if (Meets(a, b)) {
            painter_.segment = {a.x, a.y, b.x, b.y};
            painter_.DrawLine();
            if (circle) {
                // The radius is the longer of the two pixel distances, not the true length: from
                // (100,100) to (130,110) it is 30.
                Circle(a, std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)));
            }
        }
        if (options_.xMarkerForAll) {
            // The sum is taken in 64 bits because two valid 32-bit coordinates can overflow:
            // 2000000000 twice gives 4000000000 before it is halved.
            Marker({static_cast<std::int32_t>((std::int64_t{first.x} + second.x) / 2),
                    static_cast<std::int32_t>((std::int64_t{first.y} + second.y) / 2)});
        }
    }
    bool Meets(lPOINT a, lPOINT b) const {
        // Compares the line's bounding box with the viewport. A line from (-50,10) to (-5,300)
        // fails because its largest x is below 0; a diagonal that only passes near a corner may
        // still be let through.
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
            // Each point is computed from the centre, so rounding errors do not add up along the
            // circle. Step 16 of 64 is a quarter turn, and step 64 comes back to the starting
            // point and closes the outline.
            const double angle = 2 * std::numbers::pi * i / kCircleChords;
            const lPOINT next{
                centre.x + static_cast<std::int32_t>(std::lround(radius * std::cos(angle))),
                centre.y + static_cast<std::int32_t>(std::lround(radius * std::sin(angle)))};
            painter_.segment = {previous.x, previous.y, next.x, next.y};
            painter_.DrawLine();
            previous = next;
        }
    }

    const VIEW_STATE& view_;
    const NAVIGATOR_OVERLAY_OPTIONS& options_;
    lPOINT half_;
    // Declared before painter_, which is constructed with it; members are initialised in the order
    // of declaration.
    RASTER_BUFFER unused_;
    RASTER_PAINTER painter_;
};

// The shown violations opaque, each group in its colour. Targets only OR
// and XOR: every mark is ORed in white once, then each group's pixels are
// XORed with white ^ colour, which leaves exactly the colour. A pixel two
// groups share keeps the first group's.
void DrawViolations(const DRC_VIOLATION_ARRAY& violations, RENDER_TARGET& target,
                    const VIEW_STATE& view, const NAVIGATOR_OVERLAY_OPTIONS& options) {
    // The groups hold pointers and not copies, so the violations must stay unchanged until the
    // drawing is done.
    std::array<std::vector<const CDRCViolation*>, kDrcColourGroupCount> groups;
    ForEachShownViolation(violations, [&groups](const CDRCViolation& violation) {
        groups[static_cast<std::size_t>(DrcCodeInfo(violation.code).colourGroup)].push_back(
            &violation);
        return false;
    });
    RASTER_BUFFER claimed;
    std::array<RASTER_BUFFER, kDrcColourGroupCount> planes;
    for (std::size_t group = 0; group < groups.size(); ++group) {
        if (groups[group].empty()) {
            continue;
        }
        VIOLATION_PAINTER painter(planes[group], target, view, options);
        for (const CDRCViolation* violation : groups[group]) {
            painter.Violation(*violation);
        }
        // A width of 0 stands for no plane yet. That works because DrawNavigatorOverlay turns away
        // targets without width or height, so a plane that was painted has a width.
        if (claimed.Width() == 0) {
            claimed = planes[group];
        } else {
            // The order matters: pixels already claimed are first removed from this group's plane,
            // and only then does the plane add its rest to the claimed ones. The other way round,
            // the group would lose all its pixels.
            claimed.ClearFrom(planes[group]);
            planes[group].OrInto(claimed);
        }
    }
    if (claimed.Width() == 0) {
        return;
    }
    target.SetTransferColour(kViolationWhite);
    claimed.BlitTo(target, BlitOp::kPaint, 0, 0);
    for (std::size_t group = 0; group < planes.size(); ++group) {
        if (planes[group].Width() != 0) {
            // For a colour of 0x0000FF the mask is 0xFFFF00, and white XOR that mask gives
            // 0x0000FF. A pixel left in two planes would be XORed twice and end in neither colour.
            XorPlaneOnto(planes[group], target, kViolationWhite ^ options.violationColours[group]);
        }
    }
}

void PaintCurrentNavigator(RENDER_TARGET& target, const VIEW_STATE& view) {
    NAVIGATOR_OVERLAY_OPTIONS options;
    options.markerSize = TheMark().markerSize;
    const CAM_SETTINGS& settings = CamSettings();
    options.xMarkerForAll =
        (settings.U8(settings::kDrcDisplayFlags.offset) & settings::kDrcXMarkerForAllBit) != 0;
    for (std::size_t group = 0; group < options.violationColours.size(); ++group) {
        options.violationColours[group] =
            settings.U32(settings::kDrcViolationColours.offset + 4 * group);
    }
    DrawNavigatorOverlay(TheNavigator(), Markers(), CurrentJob().violations, target, view, options);
}

} // namespace

void DrawNavigatorOverlay(const NAVIGATOR_STATE& state, const MARKER_LIST& markers,
                          const DRC_VIOLATION_ARRAY& violations, RENDER_TARGET& target,
                          const VIEW_STATE& view, const NAVIGATOR_OVERLAY_OPTIONS& options) {
    const lPOINT size = target.Size();
    if (size.x <= 0 || size.y <= 0) {
        return;
    }
    const lPOINT half = HalfSize(options);
    // At most one of these branches runs; a kind that fits none draws no marks but can still have
    // labels and routing directions.
    if (state.kind == kNavigatorDrcErrors) {
        DrawViolations(violations, target, view, options);
    } else if (state.kind == kNavigatorLoadedPoints || state.kind == kNavigatorGivenPoints) {
        DrawPoints(state, target, view, half);
    } else if (IsMarkersKind(state.kind)) {
        DrawMarkers(markers, target, view, half);
    }
    // Drawn after the marks, so that labels and directions come on top of them.
    if ((state.flags & kPrecedenceLabelsShown) != 0) {
        DrawPrecedenceLabels(state, target, view);
    }
    if (state.routingPaths) {
        DrawRoutingDirections(*state.routingPaths, target, view, options.markerSize);
    }
}

void InstallNavigatorOverlay() {
    // The painter fetches the navigator, markers and settings on each call, so it need not be
    // installed again when they change.
    SetNavigatorOverlayPainter(PaintCurrentNavigator);
}

} // namespace kv::view
