/*
 * Builds the stencil openings of a component, one for each landing of its pattern. FitLanding
 * derives a landing's new size and shift from where it lies in the pattern, BuildLandingAperture
 * makes an opening of that size about the origin, and BuildComponentShape moves it to the
 * landing's centre plus the shift. CheckComponentLandings runs the same fit ahead of time to
 * refuse patterns; BuildComponentShape does not repeat its checks.
 */
#include "generate/stencil/component_apertures.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "generate/stencil/shape_description.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"

#include <algorithm>
#include <utility>

namespace kv {

namespace {

lPOINT OutlineSize(const LANDING& landing) {
    const lRECT& box = landing.outline->box;
    return {box.maxx - box.minx, box.maxy - box.miny};
}

// The reduced or expanded size of a landing and the move of its opening, in
// the landing's own direction: across a row that runs along x, height and
// width change roles.
struct LANDING_FIT {
    lPOINT size;
    lPOINT offset;
};

LANDING_FIT FitLanding(STENCIL_MODEL& model, const LANDING& landing) {
    LANDING_PATTERN& pattern = model.pattern;
    const LANDING_LAYOUT layout = pattern.Classify();
    lPOINT size = OutlineSize(landing);
    bool exchange = false;
    bool mirrorX = false;
    bool mirrorY = false;
    if (layout.sides == 4) {
        const std::uint8_t s = EdgeFlags(landing.centre.x, landing.centre.y, pattern.CentreBox());
        exchange = (s & (kNearMinY | kNearMaxY)) != 0;
        // A centre flagged at both the greatest X and the greatest Y is mirrored in X alone.
        if ((s & kNearMaxX) != 0) {
            mirrorX = true;
        } else if ((s & kNearMaxY) != 0) {
            mirrorY = true;
        }
    } else {
        exchange = layout.alongX;
        // Of two facing rows the last is mirrored, so that the same offset moves both rows in
        // opposite directions.
        if (layout.sides == 2 && pattern.IsOnLastRow(landing.centre)) {
            mirrorY = layout.alongX;
            mirrorX = !layout.alongX;
        }
    }
    // The options apply in the landing's own direction: an exchanged landing 10 wide and 30 high
    // goes in as 30 by 10, and its result is swapped back below.
    if (exchange) {
        std::swap(size.x, size.y);
    }
    size = ApplyReduceExpand(model.options, size.x, size.y);
    lPOINT offset = ReduceExpandOffset(model.options);
    if (exchange) {
        std::swap(size.x, size.y);
        std::swap(offset.x, offset.y);
    }
    // Mirroring must follow the swap back, because the two flags refer to the pattern's axes.
    if (mirrorX) {
        offset.x = -offset.x;
    }
    if (mirrorY) {
        offset.y = -offset.y;
    }
    return {size, offset};
}

} // namespace

void CheckComponentLandings(STENCIL_MODEL& model) {
    if (model.pattern.Classify().rows > 4) {
        ThrowError("Component has too many rows (max 4 allowed)");
    }
    for (const LANDING& landing : model.pattern.landings) {
        const lPOINT size = FitLanding(model, landing).size;
        if (size.x < 1 || size.y < 1) {
            throw QXT_EXCEPTION(164);
        }
    }
}

GroupListPtr BuildLandingAperture(const STENCIL_MODEL& model, const LANDING& landing,
                                  std::int32_t width, std::int32_t height) {
    const std::array<std::int32_t, 4>& e = model.options.expand;
    if (std::all_of(e.begin(), e.end(), [](std::int32_t v) { return v == 0; })) {
        GroupListPtr list = landing.CentredOutlineGroup();
        // A unit wider than the box each way, so that rounding the middle never
        // trims an odd-sized outline.
        const lPOLYGROUP frame{
            lPOLY(lRECT{-(width + 1) / 2, -(height + 1) / 2, (width + 1) / 2, (height + 1) / 2})};
        CombineEachGroupWith(list, frame);
        return list;
    }
    DC_SHAPE shape = landing.shape;
    // A square has one size, so it must become a rectangle before width and height can differ.
    if (shape.kind == kShapeSquare) {
        ChangeShapeKind(shape, kShapeRect);
    }
    shape.x = width;
    shape.y = height;
    if (!ValidateShapeDims(shape, true)) {
        ThrowError("Cannot change %s", FormatShapeDescription(landing.shape));
    }
    GroupListPtr list;
    ShapeToPolyGroups(list, shape, false);
    // The box's middle is brought to the origin, so that the later move by the landing's centre
    // puts it where intended.
    const lRECT box = PolyGroupListBBox(list.get());
    TranslatePolyGroupList(list.get(), lPOINT{0, 0} - box.Centre());
    return list;
}

GroupListPtr BuildComponentShape(STENCIL_MODEL& model) {
    GroupListPtr result;
    for (const LANDING& landing : model.pattern.landings) {
        const LANDING_FIT fit = FitLanding(model, landing);
        GroupListPtr opening = BuildLandingAperture(model, landing, fit.size.x, fit.size.y);
        TranslatePolyGroupList(opening.get(), landing.centre + fit.offset);
        AppendPolyGroupList(result, std::move(opening));
    }
    return result;
}

} // namespace kv
