/*
 * Cuts one pad's outline into window openings. The work is done in the pad's own frame, centred on
 * the origin: the outline is clipped to the reduced or expanded size, the gaps are gathered as one
 * list of polygons and subtracted, and the pad's rotation is applied last. The gaps themselves are
 * laid out from the lower left corner and shifted to the centred frame before the subtraction.
 */
#include "generate/stencil/windows_apertures.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/elements/draw_outline_groups.hpp"
#include "foundation/numbers/numeric.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/draw_outlines.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/segment_helpers.hpp"

#include <cmath>
#include <utility>

namespace kv {

namespace {

// The counts follow the pad's own sides: a pad nearer a quarter turn than
// upright takes numY along its own x.
bool TurnedAQuarter(double rotation) {
    // Folds half turns away and ignores the sign, so -90 and 270 both become 90. Exactly 45 still
    // counts as upright, exactly 135 as turned.
    const double folded = std::fmod(std::abs(rotation), 180.0);
    return folded > 45 && folded <= 135;
}

void AppendCut(GroupListPtr& cuts, GroupListPtr cut) {
    AppendPolyGroupList(cuts, std::move(cut));
}

// n - 1 gaps across a side of size s, each a round-ended trace from 0 to
// across on the other axis, in the frame whose corner is the origin.
void StraightCuts(GroupListPtr& cuts, std::int32_t n, std::int32_t s, std::int32_t across,
                  std::int32_t gap, bool alongX) {
    // The width left for one window. A side of 1000 with 3 windows and a gap of 100 gives 266.67,
    // and the gap centres below fall at 317 and 683. The sum stays in floating point until each
    // centre is rounded, so rounding errors do not add up.
    const double step = (s - static_cast<double>(n - 1) * gap) / n;
    for (std::int32_t k = 1; k < n; ++k) {
        const std::int32_t p = RoundToInt(gap / 2.0 + step + (k - 1) * (step + gap));
        lPOLY trace;
        if (alongX) {
            MakeTraceOutline(trace, 0, p, across, p, static_cast<std::uint32_t>(gap), kRoundEnds);
        } else {
            MakeTraceOutline(trace, p, 0, p, across, static_cast<std::uint32_t>(gap), kRoundEnds);
        }
        if (!lPOLY::IsDegenerate(&trace)) {
            AppendCut(cuts, GroupListPtr(new lPOLYGROUP(std::move(trace))));
        }
    }
}

// Lines across the area at the windows' pitch, rising or falling along the
// axis of the larger count.
void DiagonalCuts(GroupListPtr& cuts, const STENCIL_OPTIONS& options, std::int32_t cx,
                  std::int32_t cy, lPOINT size) {
    const bool axisY = cy >= cx;
    const std::int32_t cA = axisY ? cy : cx;
    const std::int32_t cO = axisY ? cx : cy;
    const std::int32_t nA = axisY ? options.numY : options.numX;
    const double dA = axisY ? size.y : size.x;
    const std::int32_t dO = axisY ? size.x : size.y;
    const DC_SHAPE tool = MakeShape(kShapeRound, options.gap, 0);
    const auto point = [&](double along, std::int32_t other) {
        const std::int32_t a = RoundToInt(along * dA / nA);
        return axisY ? lPOINT{other, a} : lPOINT{a, other};
    };
    // The segment is lengthened so that the round ends of the tool lie past the area's edge;
    // otherwise they would leave slivers there.
    const auto cut = [&](std::int32_t from, std::int32_t to) {
        END_PTS segment{point(from, 0), point(to, dO)};
        LengthenSegment(segment, 2 * options.gap);
        AppendCut(cuts, MakeDrawOutlineGroup(segment, tool));
    };
    if (options.diagonalMode != kDiagonalDescending) {
        // Starts below zero so that lines entering through the side are drawn too. With counts 3
        // along and 2 across, i runs from -1 to 2, each line climbing 2 pitches.
        for (std::int32_t i = -cO + 1; i <= cA - 1; ++i) {
            cut(i, i + cO);
        }
    }
    if (options.diagonalMode != kDiagonalAscending) {
        // The mirrored set: for counts 3 and 2, i runs from 1 to 4 and each line ends 2 pitches
        // lower.
        for (std::int32_t i = 1; i <= cA + cO - 1; ++i) {
            cut(i, i - cO);
        }
    }
}

} // namespace

std::optional<WINDOWS_APERTURE> BuildWindowsAperture(STENCIL_OPTIONS& options,
                                                     const DC_SHAPE& padShape) {
    const DC_SHAPE shape = LandingShapeFromDCode(padShape, false);
    std::int32_t cx = options.numX;
    std::int32_t cy = options.numY;
    if (TurnedAQuarter(shape.rotation)) {
        std::swap(cx, cy);
    }
    const SHAPE_EXTENT extent = GetShapeExtent(shape, false);
    const lPOINT size = ApplyReduceExpand(options, extent.width, extent.height);
    if (size.x < 1 || size.y < 1) {
        return std::nullopt;
    }
    WINDOWS_APERTURE result;
    result.offset = ReduceExpandOffset(options);
    GroupListPtr area;
    ShapeToPolyGroups(area, shape, false);
    // Moves the pad against the offset so that the frame can be centred. For a pad 1000 wide with
    // the right side at -200 the offset is -100: the pad then spans -400 to 600, the frame -400 to
    // 400, and only the right side loses 200.
    TranslatePolyGroupList(area.get(), lPOINT{0, 0} - result.offset);
    const lPOINT half =
        HalfSize(static_cast<std::uint32_t>(size.x), static_cast<std::uint32_t>(size.y));
    const lPOINT corner = lPOINT{0, 0} - half;
    const lPOLYGROUP frame{lPOLY(lRECT{corner.x, corner.y, corner.x + size.x, corner.y + size.y})};
    CombineEachGroupWith(area, frame);
    GroupListPtr cuts;
    if (options.diagonal) {
        DiagonalCuts(cuts, options, cx, cy, size);
    } else if (cx > 1 || cy > 1) {
        // The gaps between rows are spread over the height and run the full width; those between
        // columns the other way round.
        StraightCuts(cuts, cy, size.y, size.x, options.gap, true);
        StraightCuts(cuts, cx, size.x, size.y, options.gap, false);
    }
    TranslatePolyGroupList(cuts.get(), corner);
    // The list stays null for a single window without diagonals, and the clipped outline is then
    // the opening.
    if (cuts) {
        SubtractUnitedLists(area, cuts, false);
    }
    if (IsPolyGroupListEmpty(area.get())) {
        return std::nullopt;
    }
    RotatePolyGroupList(area.get(), shape.rotation, true);
    result.openings = std::move(area);
    return result;
}

} // namespace kv
