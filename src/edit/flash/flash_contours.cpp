/*
 * Turns traced contours that are circles or rectangles into flashed pads. FlashContours gives the
 * tracer a shape test and a callback; the callback measures the contours of one place with
 * ContourPad and hands them to AddContourPads. There the pads are sorted into runs of equal shape,
 * and PadShape builds the one aperture that each run shares. Grouping depends on the rounding done
 * in ContourPad, since shapes are compared for exact equality.
 */
#include "edit/flash/flash_contours.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_fitting.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "convert/f_trace_contours.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/primitives/rotations.hpp"
#include "geometry/records/poly_group.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace kv {

namespace {

constexpr double kContourToleranceMils = 0.25;

std::int32_t RoundToEven(std::int32_t v) {
    return RoundToStep(v, 2);
}

// |a| to an even whole degree (0.99 gives 0, 1 gives 2), the sign kept,
// then into [0, 360).
double EvenDegrees(double a) {
    // For example, -45 gives 2 * floor(23) = 46, then -46, and finally 314.
    double even = 2 * std::floor((std::fabs(a) + 1) * 0.5);
    if (a < 0) {
        even = -even;
    }
    return even < 0 ? even + 360 : even;
}

// Centres are left out because they do not affect the aperture. A circle is settled by its width
// alone.
bool SamePadShape(const CONTOUR_PAD& a, const CONTOUR_PAD& b) {
    return a.kind == b.kind && a.width == b.width &&
           (a.kind == 0 || (a.height == b.height && a.angle == b.angle));
}

DC_SHAPE PadShape(const CONTOUR_PAD& pad) {
    if (pad.kind == 0) {
        return MakeShape(kShapeRound, pad.width, 0);
    }
    // Exact comparison works because EvenDegrees yields whole numbers. A quarter turn only swaps
    // the sides, so 40 by 20 at 90 degrees becomes an unturned 20 by 40 rectangle and needs no
    // custom shape.
    if (pad.angle == 0 || pad.angle == 180 || pad.angle == 90 || pad.angle == 270) {
        const bool across = pad.angle == 90 || pad.angle == 270;
        DC_SHAPE shape = across ? MakeShape(kShapeRect, pad.height, pad.width)
                                : MakeShape(kShapeRect, pad.width, pad.height);
        SetSquareOrRectangle(shape);
        return shape;
    }
    // The polygon comes back on the heap and belongs to this function: its contents move into the
    // group, then the emptied object is deleted.
    lPOLY* turned = NewRotatedRectangle(pad.width, pad.height, pad.angle);
    const lPOLYGROUP group(std::move(*turned));
    delete turned;
    return MakeDrawnCustomShape(group);
}

// Each run of equal pads gets one D-code and a flash per pad.
void AddContourPads(const POSITION& place, std::vector<CONTOUR_PAD>& pads,
                    std::int32_t dcodeStart) {
    // The run search below only compares neighbours, so equal pads must be adjacent or one shape
    // would be handled as several runs. The stable sort keeps equal pads in traced order.
    std::stable_sort(pads.begin(), pads.end(), [](const CONTOUR_PAD& a, const CONTOUR_PAD& b) {
        return std::tie(a.kind, a.width, a.height, a.angle) <
               std::tie(b.kind, b.width, b.height, b.angle);
    });
    for (auto run = pads.begin(); run != pads.end();) {
        const auto end = std::find_if(
            run, pads.end(), [&](const CONTOUR_PAD& pad) { return !SamePadShape(*run, pad); });
        std::uint32_t index = kNoDCode;
        if (!FindOrCreateDCode(*Board().dcodes, index, PadShape(*run), kGenEqualFromStartFree,
                               dcodeStart, false)) {
            ThrowUserCancel();
        }
        OpenRegion(place, kFlash, index);
        for (auto pad = run; pad != end; ++pad) {
            AddFlashElement(pad->centre);
        }
        run = end;
    }
}

bool IsCircleOrRectangle(const lPOLY& contour) {
    // Only the verdict counts here; the circle values are discarded and ContourPad measures the
    // accepted contour again.
    std::array<std::int32_t, 5> circle{};
    return contour.IsCircle(circle.data()) || contour.IsRectangle(nullptr, nullptr);
}

} // namespace

CONTOUR_PAD ContourPad(const lPOLY& outline) {
    CONTOUR_PAD pad;
    // The middle of the bounding box is also the centre of a turned rectangle. Integer division
    // drops a half unit: 10 and 15 give 12.
    pad.centre = {(outline.box.minx + outline.box.maxx) / 2,
                  (outline.box.miny + outline.box.maxy) / 2};
    std::int32_t sides[2] = {0, 0};
    double radians = 0;
    if (outline.IsRectangle(sides, &radians)) {
        pad.kind = 1;
        pad.width = RoundToEven(sides[0]);
        pad.height = RoundToEven(sides[1]);
        pad.angle = EvenDegrees(radians / kRadiansPerDegree);
    } else {
        // A circle's diameter is the box width, not rounded to even. Height repeats it so that
        // circles of equal width also sort as equal.
        pad.width = outline.box.maxx - outline.box.minx;
        pad.height = pad.width;
    }
    return pad;
}

std::int32_t FlashContours(std::int32_t dcodeStart) {
    F_TO_POLYGONS options;
    options.tolerance = DIM_UNITS(kContourToleranceMils, kUnitsMil);
    options.nest = false;
    options.autoset = false;
    options.continueAtOverlap = false;
    options.anyZeroWidth = true;
    options.progress = true;
    // ContourPad takes whatever is not a rectangle for a circle, so other outlines have to be
    // turned away here.
    options.accept = IsCircleOrRectangle;
    return TraceSelectedSublayers(
        options, [dcodeStart](const POSITION& place, GroupListPtr contours) {
            std::vector<CONTOUR_PAD> pads;
            for (const lPOLYGROUP* group = contours.get(); group != nullptr; group = group->next) {
                if (group->polys != nullptr) {
                    pads.push_back(ContourPad(*group->polys));
                }
            }
            AddContourPads(place, pads, dcodeStart);
        });
}

} // namespace kv
