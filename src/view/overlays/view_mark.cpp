/*
 * Holds one shared position mark and draws it as an XORed ellipse outline. The same call draws and
 * erases, so position, marker size and the set flag may change only while the mark is off the
 * screen: SetMark and ClearMark therefore XOR first and change the state afterwards. A change of
 * view needs the same care, because the pixel is computed anew on each call.
 */
#include "view/overlays/view_mark.hpp"

#include "foundation/files/file_services.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/overlays.hpp"

#include <algorithm>
#include <vector>

namespace kv::view {

namespace {

constexpr double kMarkerShare = 0.035;
constexpr double kSqrt2 = 1.4142135623730951;

// The outline's pixels around the origin by the midpoint rule, each once
// (sorted and unique), so that XOR drawing undoes itself.
std::vector<lPOINT> EllipseOutline(std::int64_t a, std::int64_t b) {
    std::vector<lPOINT> quarter;
    // An ellipse without width or height shrinks to a line along the other axis, and to the single
    // origin pixel when both are 0.
    if (a == 0 || b == 0) {
        for (std::int64_t x = 0; x <= a; ++x) {
            quarter.push_back({static_cast<std::int32_t>(x), 0});
        }
        for (std::int64_t y = 0; y <= b; ++y) {
            quarter.push_back({0, static_cast<std::int32_t>(y)});
        }
    } else {
        const std::int64_t a2 = a * a;
        const std::int64_t b2 = b * b;
        std::int64_t x = 0;
        std::int64_t y = b;
        // Region 1: the slope above -1, steps in x.
        std::int64_t d = 4 * b2 - 4 * a2 * b + a2;
        // d is four times the ellipse equation at the midpoint between the two candidate pixels,
        // which keeps the half steps in whole numbers. A value of 0 or more means the midpoint is
        // not inside, so y steps down as well.
        while (b2 * x <= a2 * y) {
            quarter.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
            if (d >= 0) {
                --y;
                d -= 8 * a2 * y;
            }
            ++x;
            d += 4 * b2 * (2 * x + 1);
        }
        // Region 2: steps in y down to the axis.
        d = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
        while (y >= 0) {
            quarter.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
            if (d <= 0) {
                ++x;
                d += 8 * b2 * x;
            }
            d += 4 * a2 * (3 - 2 * y);
            --y;
        }
    }
    std::vector<lPOINT> all;
    for (const lPOINT& q : quarter) {
        all.insert(all.end(), {{q.x, q.y}, {-q.x, q.y}, {q.x, -q.y}, {-q.x, -q.y}});
    }
    // Mirroring repeats the pixels on the axes, and a pixel XORed twice would vanish. For a = b =
    // 1 the quarter (0, 1), (1, 0) gives eight entries, of which four remain.
    std::sort(all.begin(), all.end(),
              [](lPOINT l, lPOINT r) { return l.y != r.y ? l.y < r.y : l.x < r.x; });
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

void XorMarkAt(lPOINT position) {
    RENDER_TARGET* target = OverlayTarget();
    if (target == nullptr || MessageLevel() < 0) {
        return;
    }
    const VIEW_STATE& view = TheView();
    const lPOINT size = TheMark().markerSize;
    const std::int64_t a = std::max(size.x / 2, 0);
    const std::int64_t b = std::max(size.y / 2, 0);
    const lPOINT c = UnitsToPixel(view, position.x, position.y);
    // A cheap test that skips a mark wholly outside the window. A marker 38 wide has a = 19 and a
    // reach of 27, so a centre at x -27 is still drawn and one at -28 is not.
    const std::int64_t reachX = RoundWide(kSqrt2 * static_cast<double>(a));
    const std::int64_t reachY = RoundWide(kSqrt2 * static_cast<double>(b));
    if (c.x + reachX < 0 || c.x - reachX > view.maxPixel.x || c.y + reachY < 0 ||
        c.y - reachY > view.maxPixel.y) {
        return;
    }
    const std::uint32_t colour = OverlayPenColour();
    for (const lPOINT& p : EllipseOutline(a, b)) {
        const std::int32_t x = c.x + p.x;
        target->XorSpan(c.y + p.y, x, x, colour);
    }
}

} // namespace

VIEW_MARK& TheMark() {
    static VIEW_MARK mark;
    return mark;
}

lPOINT MarkerSizeForScreen(std::int32_t verticalPixels, DPOINT pixelsPerMm) {
    // 1080 rows give 37.8, rounded to 38. Without a positive vertical resolution the pixels count
    // as square.
    const std::int32_t high = RoundClamped(verticalPixels * kMarkerShare);
    const double aspect = pixelsPerMm.y > 0.0 ? pixelsPerMm.x / pixelsPerMm.y : 1.0;
    return {RoundClamped(high * aspect), high};
}

void XorMark() {
    if (TheMark().set) {
        XorMarkAt(TheMark().position);
    }
}

void SetMark(std::int32_t x, std::int32_t y, bool toggle) {
    VIEW_MARK& mark = TheMark();
    const lPOINT at{x, y};
    // Erases the old mark while its position is still stored; nothing happens when none is set.
    XorMark();
    if (mark.set && mark.position == at && toggle) {
        mark.set = false;
        return;
    }
    mark.set = true;
    mark.position = at;
    XorMark();
}

void ClearMark() {
    // Has to come before the flag is cleared, since XorMark draws nothing for an unset mark.
    XorMark();
    TheMark().set = false;
}

void ToggleMarkAtCrosshair() {
    const lPOINT c = TheView().crosshair;
    SetMark(c.x, c.y, true);
    FileService().RecordMacroStatementCode(kMacroMarker, {});
}

std::string MarkerMacroText() {
    const VIEW_MARK& mark = TheMark();
    if (!mark.set) {
        return "Off";
    }
    return FormatPointInUnits(mark.position.x, mark.position.y, ", ", false);
}

} // namespace kv::view
