/*
 * Builds the two openings of a component with two landings: homebase, notched, or a custom shape
 * from a D-code or from storage. BuildPairShape works in a frame with the first landing at the
 * origin and the pair's axis along x. The first opening is made there, then mirrored and shifted
 * by the pair's distance to give the second, and a vertical pair is turned at the very end.
 * OUTLINE_PATH collects the edges for the homebase and notched kinds. A newly built opening is
 * also kept in model.singleShape, where a custom pair with D-code 0 finds it on a later call.
 */
#include "generate/stencil/pair_shapes.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/dcodes/shape_swell.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/polygon/edge_list.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace kv {

namespace {

[[noreturn]] void ThrowInvalidDimensions() {
    ThrowError("Invalid stencil dimensions");
}

// An outline from its first vertex on, each edge straight or an arc; the
// last vertex closes back to the first.
class OUTLINE_PATH {
public:
    explicit OUTLINE_PATH(lPOINT start) : start_(start), pen_(start) {}

    OUTLINE_PATH& LineTo(lPOINT p) {
        edges_.AddEdge(lPOLY_EDGE::Straight(pen_, p));
        pen_ = p;
        return *this;
    }
    // The shorter arc about the centre from the pen to p.
    OUTLINE_PATH& ArcAround(lPOINT centre, lPOINT p) {
        const double ax = pen_.x - centre.x;
        const double ay = pen_.y - centre.y;
        // The sum of the two radius vectors points along the bisector of the smaller angle; scaled
        // to the radius it gives the arc's middle. About the origin, from (10, 0) to (0, 10) the
        // sum is (10, 10) and the middle (7, 7).
        const double ux = ax + (p.x - centre.x);
        const double uy = ay + (p.y - centre.y);
        const double r = std::hypot(ax, ay);
        const double u = std::hypot(ux, uy);
        // Without a radius there is no arc, and opposite ends have no bisector; both cases become
        // a straight edge.
        if (r == 0 || u == 0) {
            return LineTo(p);
        }
        return ArcThrough({centre.x + RoundToInt(r * ux / u), centre.y + RoundToInt(r * uy / u)},
                          p);
    }
    OUTLINE_PATH& ArcThrough(lPOINT through, lPOINT p) {
        const lPOLY_EDGE arc(pen_, through, p);
        // Three points that do not form an arc are refused. ArcAround comes through here too, with
        // its rounded middle.
        if (!arc.IsArc()) {
            ThrowInvalidDimensions();
        }
        edges_.AddEdge(arc);
        pen_ = p;
        return *this;
    }
    lPOLY Close() {
        // A path that already ended on its start gets no extra edge, and a builder may leave out
        // its last straight side.
        if (!(pen_ == start_)) {
            LineTo(start_);
        }
        return lPOLY(edges_, true);
    }

private:
    lPOINT start_;
    lPOINT pen_;
    lPOLY_EDGE_LIST edges_;
};

void Append(GroupListPtr& list, lPOLY poly) {
    AppendPolyGroupList(list, GroupListPtr(new lPOLYGROUP(std::move(poly))));
}

// The pair's size and direction in the frame of its first landing.
struct PAIR_FRAME {
    bool vertical = false;
    std::int32_t distance = 0;
    // The reduced or expanded size along and across the pair's axis.
    lPOINT size{0, 0};
    lPOINT offset{0, 0};
};

PAIR_FRAME MeasurePair(STENCIL_MODEL& model) {
    const std::list<LANDING>& landings = model.pattern.landings;
    if (landings.size() != 2) {
        ThrowInvalidDimensions();
    }
    const lPOINT d = landings.back().centre - landings.front().centre;
    const SHAPE_EXTENT extent = GetShapeExtent(landings.front().shape, true);
    PAIR_FRAME frame;
    // An exact diagonal counts as vertical.
    frame.vertical = std::abs(d.y) >= std::abs(d.x);
    std::int32_t w = extent.width;
    std::int32_t h = extent.height;
    if (frame.vertical) {
        // After the swap x is the size along the axis: landings 40 wide and 60 high, one above the
        // other, give 60 by 40.
        std::swap(w, h);
        frame.distance = std::abs(d.y);
    } else {
        frame.distance = RoundToInt(std::hypot(static_cast<double>(d.x), static_cast<double>(d.y)));
    }
    frame.size = ApplyReduceExpand(model.options, w, h);
    // The options may reduce a landing to nothing, which is refused here, before any outline is
    // made.
    if (frame.size.x < 1 || frame.size.y < 1) {
        ThrowInvalidDimensions();
    }
    frame.offset = ReduceExpandOffset(model.options);
    return frame;
}

// Half sizes of a homebase-like opening.
struct HALF_SIZES {
    std::int32_t w;
    std::int32_t h;
    // Half the flat tip of a homebase, or half the flat bottom of a notch.
    std::int32_t nose;
    // Shoulder (homebase) or depth (notched kinds), full length.
    std::int32_t d;
    // Feet, full height (notched kinds).
    std::int32_t feet = 0;
};

HALF_SIZES ReadHalfSizes(const STENCIL_MODEL& model, lPOINT size) {
    const bool homebase = model.kind == kStencilHomebase;
    const std::string& noseText = model.dimensions[homebase ? kHomebaseNose : kInvertedNose];
    const std::string& secondText = model.dimensions[homebase ? kHomebaseShoulder : kNotchDepth];
    // The rounded simple form has no nose, so its text is not even read.
    const std::int32_t nose = model.rounded && model.simple ? 0 : DimensionValue(noseText, size.y);
    const std::int32_t d = DimensionValue(secondText, size.x);
    // The shoulder or notch has to end before the far side, or no length would be left for the
    // taper or the body.
    if (d >= size.x) {
        ThrowError("Invalid shoulder dimension");
    }
    // The V kind is exempt because its outline does not use the nose.
    if (nose >= size.y && model.kind != kStencilHomebaseV) {
        ThrowError("Invalid nose dimension");
    }
    HALF_SIZES half{size.x / 2, size.y / 2, nose / 2, d};
    // A size of 1 passes MeasurePair but halves to 0. Halving also drops the odd unit: 101 becomes
    // 50 each way.
    if (half.w == 0 || half.h == 0) {
        ThrowInvalidDimensions();
    }
    if (!homebase) {
        half.feet = DimensionValue(model.dimensions[kNotchFeet], size.y);
        // Each foot must stay within its own half, so that a gap remains between the two.
        if (half.feet >= half.h) {
            ThrowInvalidDimensions();
        }
    }
    return half;
}

// The taper's arc: radius and centre of the upper one (the lower one is its
// mirror image); radius 0 keeps the taper straight.
struct TAPER_ARC {
    std::int32_t r = 0;
    lPOINT centre{0, 0};
};

TAPER_ARC HomebaseTaperArc(const HALF_SIZES& s, std::int32_t x1) {
    // Distance from the shoulder's end to the nose along x, the same as s.w - x1.
    const double length = 2.0 * s.w - s.d;
    const double height = s.h - s.nose;
    TAPER_ARC arc;
    // The longer leg decides the tangent, so the arc turns through no more than a quarter circle.
    // With length 40 and height 20 the radius is (1600 + 400) / 40 = 50; from a centre 50 below
    // the shoulder's end, the nose is 40 across and 30 up, again 50 away.
    if (length >= height && height != 0) {
        // Tangent to the top edge at the shoulder's end.
        arc.r = RoundToInt((length * length + height * height) / (2 * height));
        arc.centre = {x1, s.h - arc.r};
    } else if (length != 0) {
        // Tangent to the nose.
        arc.r = RoundToInt((length * length + height * height) / (2 * length));
        arc.centre = {s.w - arc.r, s.nose};
    }
    return arc;
}

GroupListPtr HomebaseOutline(const STENCIL_MODEL& model, const HALF_SIZES& s) {
    // The shoulder is measured from the back edge: half width 50 and shoulder 40 put its end at
    // -10.
    const std::int32_t x1 = s.d - s.w;
    const TAPER_ARC arc = model.rounded ? HomebaseTaperArc(s, x1) : TAPER_ARC{};
    const lPOINT lowCentre{arc.centre.x, -arc.centre.y};
    const auto upperTaper = [&](OUTLINE_PATH& path) -> OUTLINE_PATH& {
        return arc.r == 0 ? path.LineTo({s.w, s.nose}) : path.ArcAround(arc.centre, {s.w, s.nose});
    };
    const auto lowerTaper = [&](OUTLINE_PATH& path) -> OUTLINE_PATH& {
        return arc.r == 0 ? path.LineTo({x1, -s.h}) : path.ArcAround(lowCentre, {x1, -s.h});
    };
    GroupListPtr list;
    if (model.split) {
        // The halves stop at s.nose above and below the axis, which leaves a strip of twice that
        // height uncut.
        OUTLINE_PATH upper({-s.w, s.h});
        upperTaper(upper.LineTo({x1, s.h})).LineTo({-s.w, s.nose});
        OUTLINE_PATH lower({-s.w, -s.nose});
        lowerTaper(lower.LineTo({s.w, -s.nose})).LineTo({-s.w, -s.h});
        Append(list, upper.Close());
        Append(list, lower.Close());
        return list;
    }
    OUTLINE_PATH path({-s.w, s.h});
    // The upper taper, the flat nose, then the lower taper, whose arc is centred on the mirrored
    // point.
    upperTaper(path.LineTo({x1, s.h})).LineTo({s.w, -s.nose});
    lowerTaper(path).LineTo({-s.w, -s.h});
    Append(list, path.Close());
    return list;
}

// The notch's bottom arc touches the rounded feet from outside; its centre
// lies on the axis.
GroupListPtr RoundedNotchOutline(const HALF_SIZES& s) {
    // A foot higher than the notch is deep leaves no room for its round end.
    if (s.feet > s.d) {
        ThrowInvalidDimensions();
    }
    const std::int32_t hf = s.feet / 2;
    // Touching from outside means that the centres lie r2 + hf apart, and solving that for r2
    // gives the formula below. With s.h 50, hf 10 and depth 40 the rise is 40 and r2 is (1600 +
    // 1600 - 800) / 80 = 30; the centres are then 40 apart, which is 30 + 10.
    const double rise = s.h - hf;
    const std::int32_t r2 =
        RoundToInt((rise * rise + static_cast<double>(s.d) * s.d - 2.0 * hf * s.d) / (2.0 * s.d));
    if (r2 < 1) {
        ThrowInvalidDimensions();
    }
    const lPOINT foot{s.w - hf, s.h - hf};
    const lPOINT notch{s.w - s.d + r2, 0};
    const double dx = notch.x - foot.x;
    const double dy = notch.y - foot.y;
    const double length = std::hypot(dx, dy);
    // The touching point lies on the foot's circle, hf from its centre towards the notch's centre.
    // Both arcs share it, so they join without a corner.
    const lPOINT p{foot.x + RoundToInt(hf * dx / length), foot.y + RoundToInt(hf * dy / length)};
    OUTLINE_PATH path({-s.w, s.h});
    path.LineTo({s.w - hf, s.h})
        .ArcThrough({s.w, s.h - hf}, p)
        .ArcThrough({s.w - s.d, 0}, {p.x, -p.y})
        .ArcThrough({s.w, hf - s.h}, {s.w - hf, -s.h})
        .LineTo({-s.w, -s.h});
    GroupListPtr list;
    Append(list, path.Close());
    return list;
}

// Two feet with round ends and no notch between them.
GroupListPtr RoundedSplitFeet(const HALF_SIZES& s) {
    const std::int32_t hf = s.feet / 2;
    GroupListPtr list;
    // The sign mirrors the upper foot to the lower one.
    for (const int sign : {1, -1}) {
        const lPOINT centre{s.w - hf, sign * (s.h - hf)};
        OUTLINE_PATH path({-s.w, sign * s.h});
        // The round end is drawn as two quarter arcs, because ArcAround would turn a half circle
        // with opposite ends into a straight line.
        path.LineTo({s.w - hf, sign * s.h})
            .ArcAround(centre, {s.w, sign * (s.h - hf)})
            .ArcAround(centre, {s.w - hf, sign * (s.h - s.feet)})
            .LineTo({-s.w, sign * (s.h - s.feet)});
        Append(list, path.Close());
    }
    return list;
}

GroupListPtr NotchedOutline(const STENCIL_MODEL& model, const HALF_SIZES& s) {
    GroupListPtr list;
    const std::int32_t F = s.feet;
    // Tested first, so the V kind ignores the rounded and split settings.
    if (model.kind == kStencilHomebaseV) {
        OUTLINE_PATH path({-s.w, s.h});
        path.LineTo({s.w, s.h})
            .LineTo({s.w, s.h - F})
            .LineTo({s.w - s.d, 0})
            .LineTo({s.w, F - s.h})
            .LineTo({s.w, -s.h})
            .LineTo({-s.w, -s.h});
        Append(list, path.Close());
        return list;
    }
    if (model.rounded && model.simple) {
        OUTLINE_PATH path({-s.w, s.h});
        // One arc from foot to foot, through the notch's deepest point on the axis.
        path.LineTo({s.w, s.h})
            .LineTo({s.w, s.h - F})
            .ArcThrough({s.w - s.d, 0}, {s.w, F - s.h})
            .LineTo({s.w, -s.h})
            .LineTo({-s.w, -s.h});
        Append(list, path.Close());
        return list;
    }
    if (model.rounded) {
        if (F > s.d) {
            ThrowInvalidDimensions();
        }
        return model.split ? RoundedSplitFeet(s) : RoundedNotchOutline(s);
    }
    // How far the inner edge of a foot runs back before it slants to the notch's bottom. Depth 30
    // and feet 20 give 20, then a slant over the last 10; with feet of 30 or more the edge drops
    // straight down.
    const std::int32_t m = std::min(s.d, F);
    if (model.split) {
        // The two parts are cut along the upper and lower edges of the notch's flat bottom, and
        // the strip between them stays uncut.
        OUTLINE_PATH upper({-s.w, s.h});
        upper.LineTo({s.w, s.h})
            .LineTo({s.w, s.h - F})
            .LineTo({s.w - m, s.h - F})
            .LineTo({s.w - s.d, s.nose})
            .LineTo({-s.w, s.nose});
        OUTLINE_PATH lower({-s.w, -s.nose});
        lower.LineTo({s.w - s.d, -s.nose})
            .LineTo({s.w - m, F - s.h})
            .LineTo({s.w, F - s.h})
            .LineTo({s.w, -s.h})
            .LineTo({-s.w, -s.h});
        Append(list, upper.Close());
        Append(list, lower.Close());
        return list;
    }
    OUTLINE_PATH path({-s.w, s.h});
    path.LineTo({s.w, s.h})
        .LineTo({s.w, s.h - F})
        .LineTo({s.w - m, s.h - F})
        .LineTo({s.w - s.d, s.nose})
        .LineTo({s.w - s.d, -s.nose})
        .LineTo({s.w - m, F - s.h})
        .LineTo({s.w, F - s.h})
        .LineTo({s.w, -s.h})
        .LineTo({-s.w, -s.h});
    Append(list, path.Close());
    return list;
}

GroupListPtr DCodeOpening(const STENCIL_MODEL& model, const PAIR_FRAME& frame,
                          const STENCIL_TABLES& tables) {
    const DC_SHAPE* found = tables.dcodes.GetDCodeShape(static_cast<std::int32_t>(model.dcode));
    if (found == nullptr || found->kind == kShapeEmpty) {
        ThrowError("D%d is undefined", static_cast<int>(model.dcode));
    }
    // Works on a copy, so the D-code in the table keeps its size and rotation.
    DC_SHAPE shape = *found;
    if (shape.kind == kShapeSquare) {
        ChangeShapeKind(shape, kShapeRect);
        // The square's single size is copied to y, so that the two sides can then grow by
        // different amounts.
        shape.y = shape.x;
    } else if (shape.kind == kShapeCustom && !(frame.offset == lPOINT{0, 0})) {
        ThrowError("Asymmetrical reduce/expand not supported for custom shapes (M)");
    }
    // The frame runs along x and BuildPairShape turns a vertical pair back later, so the shape is
    // first brought into the frame.
    if (frame.vertical) {
        RotateShape(shape, shape.rotation + 90);
    }
    // Measured after the turn, so it compares directly with the frame's size. A shape of 40 by 20
    // for a landing of 50 by 30 grows by 10 each way; a larger shape gives negative amounts.
    const SHAPE_EXTENT extent = GetShapeExtent(shape, true);
    SWELL_REQUEST swell{frame.size.x - extent.width, frame.size.y - extent.height};
    // The swell works on the shape's own sides.
    if (std::fmod(std::abs(shape.rotation), 180.0) > 45 &&
        std::fmod(std::abs(shape.rotation), 180.0) <= 135) {
        // At rotations near 90 or 270 degrees the shape's own x side lies along the frame's y.
        std::swap(swell.dx, swell.dy);
    }
    if (!SwellShape(shape, swell, tables.tools, tables.dcodes)) {
        ThrowInvalidDimensions();
    }
    GroupListPtr list;
    ShapeToPolyGroups(list, shape, true);
    if (IsPolyGroupListEmpty(list.get())) {
        ThrowInvalidDimensions();
    }
    return list;
}

} // namespace

GroupListPtr BuildPairShape(STENCIL_MODEL& model, const STENCIL_TABLES& tables) {
    const PAIR_FRAME frame = MeasurePair(model);
    const bool storedShape = model.kind == kStencilCustomPair && model.dcode == 0;
    GroupListPtr first;
    if (storedShape) {
        // A copy, because the steps below move and turn the list while the stored opening has to
        // stay in the frame.
        first = CopyPolyGroupList(model.singleShape.get());
    } else {
        // Dropped before building, so a throw on the way leaves no opening of an earlier kind
        // behind.
        model.singleShape.reset();
        if (model.kind == kStencilCustomPair) {
            first = DCodeOpening(model, frame, tables);
        } else {
            const HALF_SIZES half = ReadHalfSizes(model, frame.size);
            first = model.kind == kStencilHomebase ? HomebaseOutline(model, half)
                                                   : NotchedOutline(model, half);
            // Applies to the homebase and notched kinds only; a D-code opening is not turned.
            if (model.options.facingOut) {
                RotatePolyGroupList(first.get(), 180, true);
            }
        }
    }
    // Also catches a custom pair for which no opening has been stored yet.
    if (IsPolyGroupListEmpty(first.get())) {
        ThrowInvalidDimensions();
    }
    // A stored opening was kept already moved by its offset.
    if (!storedShape) {
        TranslatePolyGroupList(first.get(), frame.offset);
        model.singleShape = CopyPolyGroupList(first.get());
    }
    // Copied after the offset was applied, so mirroring reverses the offset as well: with offset 5
    // and distance 100 the openings are centred at 5 and 95.
    GroupListPtr second = CopyPolyGroupList(first.get());
    MirrorPolyGroupList(second.get(), true);
    TranslatePolyGroupList(second.get(), {frame.distance, 0});
    AppendPolyGroupList(first, std::move(second));
    // The turn comes last, as the distance and the mirroring above are meant along x.
    if (frame.vertical) {
        RotatePolyGroupList(first.get(), 90, true);
    }
    return first;
}

} // namespace kv
