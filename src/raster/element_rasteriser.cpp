/*
 * Turns regions of board records into pixels through a painter. DrawRegion picks a path by kind:
 * apertures come from the D-code table, routing pens from the tool table, component outlines from
 * the geometry service. Positions pass through map_ either rounded to a pixel, for lines and
 * stamps, or unrounded, for discs, bands and polygons whose edges depend on the fraction. Flashes
 * drawn from primitives and small components are rasterised once and then copied to each position,
 * while the rest is drawn in place. The polygon buffers are members reused from call to call, so a
 * fill has to finish before the next one begins.
 */
#include "raster/element_rasteriser.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/run_dcode_marks.hpp"
#include "board/elements/label_strokes.hpp"
#include "board/routing/routing_leads.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/polygon/draw_outlines.hpp"
#include "geometry/primitives/arrows.hpp"
#include "geometry/raster/ellipse_fill.hpp"
#include "geometry/raster/polygon_fill.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace kv::view {

namespace {

// The half size of an F aperture's cross, as a share of the screen marker.
constexpr double kPolygonMarkShare = 0.1875;

// Saturates instead of wrapping: a centre at 2,000,000,000 plus a radius of 500,000,000 gives
// 2,147,483,647, so a box near the coordinate limit keeps its corners in order.
std::int32_t Clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Whole turns count as unrotated: 0, 360 and -720 all leave a remainder of zero, while 45 or 405
// leave 45.
bool IsRotated(const DC_SHAPE& shape) {
    return std::fmod(shape.rotation, 360.0) != 0.0;
}

// An N aperture tagged as a tool of type 4, drawn from its primitives.
bool IsShapedTool(const DC_SHAPE& shape) {
    // The high bit marks the tag and the low seven bits hold the type, so 0x84 passes while 0x04
    // and 0x85 do not.
    return (shape.data & 0x80U) != 0 && (shape.data & 0x7FU) == 4;
}

// For these kinds y is the size of the hole and not a height, so size calculations must ask here
// before they read y. A y of zero means a solid shape.
bool HasHole(const DC_SHAPE& shape) {
    return (ShapeKindFlags(shape.kind) & kYIsHole) != 0 && shape.y > 0;
}

// Takes the box of the first polygon of each group as the box of that group. When no group has
// polygons the result stays kEmptyRect, which the caller rejects as inverted.
lRECT OutlineBox(const COMPONENT_PACKAGE& package) {
    lRECT box = kEmptyRect;
    for (const lPOLYGROUP* g = package.placedOutline; g != nullptr; g = g->next) {
        if (g->polys != nullptr) {
            box.Include(g->polys->box);
        }
    }
    return box;
}

} // namespace

// The fill limits are the last column and row, so a map without width or height is treated as one
// pixel and gives 0 rather than -1. The caller's stamp table is used when there is one, which lets
// looks outlast a single rasteriser; otherwise the rasteriser's own table serves.
ELEMENT_RASTERISER::ELEMENT_RASTERISER(RASTER_PAINTER& painter, const PIXEL_MAP& map,
                                       RASTER_DRAW_OPTIONS options)
    : painter_(painter), map_(map), options_(options),
      fill_(painter, std::max(map.width, 1) - 1, std::max(map.height, 1) - 1), fineSpans_(painter),
      fineFill_(FineFillContext(fineSpans_, map.width, map.height)),
      componentStamps_(options.componentStamps != nullptr ? *options.componentStamps : ownStamps_) {
}

bool ELEMENT_RASTERISER::Visible(const lRECT& box, double reach) const {
    return map_.Touches(box, reach);
}

void ELEMENT_RASTERISER::DrawRegion(const REGION& region) {
    if (region.records == nullptr) {
        return;
    }
    // These three kinds leave before the D-code lookup: polygons and components use no aperture
    // here, and routing paths read their number as an index into the tool table.
    if (region.kind == kRegionKind) {
        DrawPolygons(region);
        return;
    }
    if (region.kind == kComponent) {
        DrawComponents(region);
        return;
    }
    if (region.kind == kRoutingPath) {
        DrawRoutingPaths(region);
        return;
    }
    // Other kinds draw nothing. This test also makes the default case of the switch below mean
    // arcs alone.
    if (region.kind != kFlash && region.kind != kStraight && region.kind != kArc) {
        return;
    }
    const DIX_DESC& record = Board().dcodes->Record(region.dcode);
    // A netlist or check run blanks the D-codes it cannot use so that they
    // draw nothing while it lasts; the view shows a blank shape as it was.
    if ((record.marks & kDCodeBlankedForRunMark) != 0) {
        return;
    }
    const DC_SHAPE& shape = record.shape;
    // The margin is the larger aperture size in database units and at least one unit, so a
    // zero-sized shape on the window's edge is still kept.
    const double reach = std::max(
        {std::abs(static_cast<double>(shape.x)), std::abs(static_cast<double>(shape.y)), 1.0});
    // An inverted box says nothing about where the records are, so such a region goes on and its
    // records are tested one by one.
    if (!region.box.IsInverted() && !Visible(region.box, reach)) {
        return;
    }
    switch (region.kind) {
    case kFlash:
        DrawFlashes(region, shape);
        break;
    case kStraight:
        DrawDraws(region, shape);
        break;
    default:
        DrawArcs(region, shape);
        break;
    }
}

// Each group in the list is tested and filled by itself, so one group off the window does not hide
// those after it.
void ELEMENT_RASTERISER::FillGroups(const lPOLYGROUP* list) {
    for (const lPOLYGROUP* group = list; group != nullptr; group = group->next) {
        if (group->polys != nullptr && Visible(group->polys->box, 0)) {
            FillGroupPixels(*group);
        }
    }
}

void ELEMENT_RASTERISER::DrawFlashes(const REGION& region, const DC_SHAPE& shape) {
    if (!DrawStandardFlashes(region, shape)) {
        DrawPrimitiveFlashes(region, shape);
    }
}

// Rules 1 to 6 of the flash stamps: shapes under a pixel, thin ones, discs,
// rectangles and stadiums drawn straight at each flash. False for the shapes
// that go through their primitives.
bool ELEMENT_RASTERISER::DrawStandardFlashes(const REGION& region, const DC_SHAPE& shape) {
    // Sizes are kept both as fractions of pixels, for exact edges, and as whole pixels, for
    // choosing the stamp. A shape without its own height, or whose y is a hole, takes its width
    // for both directions.
    const std::uint8_t kind = shape.VisibleKind();
    const bool hasY = (ShapeKindFlags(kind) & kHasY) != 0 && !HasHole(shape);
    const double width = shape.x * map_.scale;
    const double height = hasY ? shape.y * map_.scale : width;
    const std::int32_t w = map_.Pixels(shape.x);
    const std::int32_t h = hasY ? map_.Pixels(shape.y) : w;
    const std::int32_t hw = map_.Pixels(shape.x / 2.0);
    const std::int32_t hh = hasY ? map_.Pixels(shape.y / 2.0) : hw;
    enum class Stamp { kPixel, kCross, kSmallRect, kDisc, kRect, kStadium };
    Stamp stamp = Stamp::kPixel;
    // The order of these tests matters. Sizes too small to show are settled first, so a tiny shape
    // becomes a pixel, cross or small rectangle even if it is rotated, has a hole or is wanted as
    // an outline. Turning a round shape changes nothing, so its rotation does not send it to the
    // primitives.
    if (w == 0 && h == 0) {
        stamp = kind == kShapePolygon ? Stamp::kCross : Stamp::kPixel;
    } else if (hw == 0 || hh == 0) {
        stamp = Stamp::kSmallRect;
    } else if (options_.padsAsOutlines || (IsRotated(shape) && kind != kShapeRound) ||
               HasHole(shape)) {
        return false;
    } else if (kind == kShapeRound || (kind == kShapeTool && !IsShapedTool(shape))) {
        stamp = Stamp::kDisc;
    } else if (kind == kShapeSquare || kind == kShapeRect) {
        stamp = Stamp::kRect;
    } else if (kind == kShapeObround || kind == kShapeObroundX) {
        stamp = Stamp::kStadium;
    } else {
        return false;
    }
    // The larger side is a sufficient margin for any turn about the centre, since half the
    // diagonal is at most about 0.71 of it.
    const double reach = std::max(static_cast<double>(shape.x), static_cast<double>(shape.y));
    const auto cross = static_cast<std::int32_t>(std::lround(kPolygonMarkShare * ScreenMarkSize()));
    for (const ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
        const lPOINT at = static_cast<const FLASH_RECORD*>(record)->point;
        if (!Visible({at.x, at.y, at.x, at.y}, reach)) {
            continue;
        }
        const DPOINT raw = map_.Raw(at);
        const lPOINT p = map_.ToPixel(at);
        switch (stamp) {
        case Stamp::kPixel:
            painter_.FillSpan(p.y, p.x, p.x);
            break;
        case Stamp::kCross:
            painter_.DrawCross(p.x, p.y, cross, cross);
            break;
        case Stamp::kSmallRect:
            // Both ends are inclusive, and a size of zero still covers one pixel. With w = 5 the
            // columns run from p.x - 2 to p.x + 2, with w = 4 from p.x - 2 to p.x + 1, and with w
            // = 0 the column is p.x alone. The 64-bit sums cannot wrap.
            Rect(std::int64_t{p.x} - w / 2, std::int64_t{p.y} - h / 2,
                 std::int64_t{p.x} - w / 2 + std::max(w, 1) - 1,
                 std::int64_t{p.y} - h / 2 + std::max(h, 1) - 1);
            break;
        case Stamp::kDisc:
            // Disc gets the unrounded position because it chooses the centre pixel or corner by
            // whether the size is odd or even.
            Disc(raw, w, w);
            break;
        case Stamp::kRect:
            CentreRect(raw.x - width / 2, raw.y - height / 2, raw.x + width / 2,
                       raw.y + height / 2);
            break;
        case Stamp::kStadium: {
            // The stadium is a round pen moved along the longer side. A 10 by 4 pixel shape has
            // radius 2 and half {3, 0}, so the pen goes from 3 pixels left to 3 pixels right and
            // its ends reach 5. With equal sides both halves are zero and a single disc remains.
            const double radius = std::min(width, height) / 2;
            const DPOINT half{width / 2 - radius, height / 2 - radius};
            RoundPenDraw({raw.x - half.x, raw.y - half.y}, {raw.x + half.x, raw.y + half.y},
                         std::min(w, h), 2 * radius);
            break;
        }
        }
    }
    return true;
}

// Rule 8: the primitives, once per group into a stamp, or at each flash when
// the stamp would not fit the raster.
void ELEMENT_RASTERISER::DrawPrimitiveFlashes(const REGION& region, const DC_SHAPE& shape) {
    if (options_.padsAsOutlines) {
        DrawOutlineFlashes(region, shape);
        return;
    }
    // A shape that gives no stamp still marks each flash with one pixel.
    if (!stamp_.Build(shape, map_.scale)) {
        for (const ELEMENT_RECORD* record = region.records; record != nullptr;
             record = record->next) {
            const lPOINT p = map_.ToPixel(static_cast<const FLASH_RECORD*>(record)->point);
            painter_.FillSpan(p.y, p.x, p.x);
        }
        return;
    }
    // The stamp measures itself in pixels, so the division turns its half size into the database
    // units Visible expects. The tiny lower bound keeps a zero scale from dividing by zero.
    const double reach =
        std::max(stamp_.HalfWidth(), stamp_.HalfHeight()) / std::max(map_.scale, 1e-300);
    // Three spare pixels are counted with the full size. In a window 100 pixels wide a half width
    // of 48 gives 99 and is stamped, while 49 gives 101 and is drawn directly.
    const bool direct = std::int64_t{2} * stamp_.HalfWidth() + 3 >= map_.width ||
                        std::int64_t{2} * stamp_.HalfHeight() + 3 >= map_.height;
    for (const ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
        const lPOINT at = static_cast<const FLASH_RECORD*>(record)->point;
        if (!Visible({at.x, at.y, at.x, at.y}, reach)) {
            continue;
        }
        if (direct) {
            const DPOINT raw = map_.Raw(at);
            stamp_.DrawDirect(painter_, raw.x, raw.y);
            continue;
        }
        const lPOINT p = map_.ToPixel(at);
        // Rasterising waits for the first visible flash, so a group wholly off the window costs no
        // stamp. Later flashes find it ready.
        if (!stamp_.Ready()) {
            stamp_.Rasterise(painter_);
        }
        stamp_.StampAt(painter_, p.x, p.y);
    }
}

// The outline is built once for the group and drawn at each unrounded flash position. Its reach is
// in pixels, with one pixel added for rounding before it is turned into database units. If no
// outline could be built, each visible flash gets a single pixel.
void ELEMENT_RASTERISER::DrawOutlineFlashes(const REGION& region, const DC_SHAPE& shape) {
    const bool built = outline_.Build(shape, map_.scale);
    const double reach = (outline_.Reach() + 1.0) / std::max(map_.scale, 1e-300);
    for (const ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
        const lPOINT at = static_cast<const FLASH_RECORD*>(record)->point;
        if (!Visible({at.x, at.y, at.x, at.y}, reach)) {
            continue;
        }
        if (built) {
            outline_.DrawAt(painter_, map_.Raw(at));
        } else {
            const lPOINT p = map_.ToPixel(at);
            painter_.FillSpan(p.y, p.x, p.x);
        }
    }
}

void ELEMENT_RASTERISER::DrawDraws(const REGION& region, const DC_SHAPE& shape) {
    const std::uint8_t kind = shape.VisibleKind();
    const bool rectPen = kind == kShapeSquare || kind == kShapeRect;
    // A rectangle alone has its own height; a square uses x both ways, and kinds other than these
    // two are drawn with a round pen of diameter x.
    const bool hasY = kind == kShapeRect;
    const double width = shape.x * map_.scale;
    const double height = hasY ? shape.y * map_.scale : width;
    const std::int32_t w = map_.Pixels(shape.x);
    // A rectangle pen counts as thin when either side comes to no pixels, so it becomes a line
    // rather than a band that could miss all pixel centres.
    const bool thin = kind == kShapePolygon || options_.tracesAsOutlines || w == 0 ||
                      (hasY && map_.Pixels(shape.y) == 0);
    const double reach = std::max(static_cast<double>(shape.x), static_cast<double>(shape.y));
    for (const ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
        const END_PTS& s = static_cast<const STRAIGHT_RECORD*>(record)->segment;
        if (!Visible(lRECT::FromCorners(s), reach)) {
            continue;
        }
        if (thin) {
            Line(map_.ToPixel(s.start), map_.ToPixel(s.end));
        } else if (rectPen) {
            RectPenDraw(map_.Raw(s.start), map_.Raw(s.end), width, height);
        } else {
            RoundPenDraw(map_.Raw(s.start), map_.Raw(s.end), w, width);
        }
    }
}

void ELEMENT_RASTERISER::DrawArcs(const REGION& region, const DC_SHAPE& shape) {
    const std::int32_t w = map_.Pixels(shape.x);
    const bool thin = options_.tracesAsOutlines || w == 0;
    for (const ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
        const lARC& arc = static_cast<const ARC_RECORD*>(record)->arc;
        // This is the box of the whole circle, not of the arc. It may let an arc through that lies
        // off the window, but it does not drop one that crosses it.
        const lRECT box{Clamp32(std::int64_t{arc.centre.x} - arc.radius),
                        Clamp32(std::int64_t{arc.centre.y} - arc.radius),
                        Clamp32(std::int64_t{arc.centre.x} + arc.radius),
                        Clamp32(std::int64_t{arc.centre.y} + arc.radius)};
        if (!Visible(box, shape.x)) {
            continue;
        }
        if (thin) {
            ThinArc(arc);
        } else {
            // The pen is passed in database units because the band is outlined there and scaled
            // when it is filled.
            ThickArc(arc, shape.x);
        }
    }
}

void ELEMENT_RASTERISER::DrawPolygons(const REGION& region) {
    for (const ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
        const lPOLYGROUP& group = static_cast<const REGION_RECORD*>(record)->group;
        // The box of the first polygon decides for the whole group, and a group without polygons
        // must stop here because FillGroupPixels needs at least one.
        if (group.polys == nullptr || !Visible(group.polys->box, 0)) {
            continue;
        }
        if (options_.tracesAsOutlines) {
            OutlineGroupPixels(group);
        } else {
            FillGroupPixels(group);
        }
    }
}

// The outline polygons as one-pixel lines, the body filled when asked; from
// kComponentDetailPixels the detail outlines (unless the body is filled) and
// the outline edges and the labels, these two pixels wide from
// kComponentThickPixels. A component off the window, or one whose box lies
// within 2 x 2 pixels (which its outlines would fill), is settled from its
// box without placing its package; pins and labels are asked for only at the
// detail size.
void ELEMENT_RASTERISER::DrawComponents(const REGION& region) {
    const bool fillBody = options_.componentDisplay == 1 && !options_.tracesAsOutlines;
    for (const ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
        const auto* component = static_cast<const COMPONENT_RECORD*>(record);
        if (component->component == nullptr) {
            continue;
        }
        COMPONENT_STAMP* stamp = ComponentStamp(*component->component, fillBody);
        // Drawing from the stamp at once skips the extent. A look that is not wide must go on,
        // because at some positions it falls within 2 x 2 pixels and the filled block below takes
        // precedence over the stamp.
        if (stamp != nullptr && stamp->stamped && stamp->wide) {
            // The stamp is clipped to the raster, so its box is not asked.
            StampComponent(*stamp, map_.ToPixel(component->component->center));
            continue;
        }
        const lRECT extent = ComponentExtent(*component->component, stamp);
        if (extent.IsInverted() || !Visible(extent, 0)) {
            continue;
        }
        // Rows grow downwards while database y grows upwards, so the top left pixel comes from
        // minx and maxy, and the bottom right one from maxx and miny.
        const lPOINT low = map_.ToPixel({extent.minx, extent.maxy});
        const lPOINT high = map_.ToPixel({extent.maxx, extent.miny});
        // An extent without size is left to its outline. Otherwise a difference of at most one
        // each way means up to 2 x 2 pixels: columns 10 to 11 and rows 20 to 21 fill four.
        const bool point = extent.minx == extent.maxx && extent.miny == extent.maxy;
        if (!point && high.x - low.x <= 1 && high.y - low.y <= 1) {
            for (std::int32_t row = low.y; row <= high.y; ++row) {
                painter_.FillSpan(row, low.x, high.x);
            }
            continue;
        }
        const lPOINT centre = map_.ToPixel(component->component->center);
        if (stamp != nullptr && stamp->stamped) {
            StampComponent(*stamp, centre);
            continue;
        }
        const COMPONENT_PACKAGE* package =
            ElementGeometryService().GetComponentOutline(*component->component);
        if (package == nullptr || package->placedOutline == nullptr) {
            continue;
        }
        const lRECT box = OutlineBox(*package);
        if (box.IsInverted() || !Visible(box, 0)) {
            continue;
        }
        // The shorter side decides the level of detail, so a long narrow component counts as
        // small. Subtracting as doubles keeps a box near the coordinate limits from overflowing.
        const std::int32_t size = map_.Pixels(std::min(static_cast<double>(box.maxx) - box.minx,
                                                       static_cast<double>(box.maxy) - box.miny));
        // The mark is set even when no stamp results, so each look is tried once. A stamp holds
        // the outline alone, so a component at the detail size, which also needs its edges and
        // labels, must not get one. If the look was too large for the window, drawing goes on
        // below as usual.
        if (stamp != nullptr && !stamp->made) {
            stamp->made = true;
            if (size < kComponentDetailPixels) {
                MakeComponentStamp(*stamp, *package, box, centre, fillBody);
            }
            if (stamp->stamped) {
                StampComponent(*stamp, centre);
                continue;
            }
        }
        DrawComponentOutline(*package, fillBody);
        if (size < kComponentDetailPixels) {
            continue;
        }
        package = ElementGeometryService().GetComponentPackage(*component->component);
        if (package == nullptr) {
            continue;
        }
        if (options_.componentDisplay == 0) {
            for (const lPOLYGROUP* list : package->detailOutlines) {
                for (const lPOLYGROUP* g = list; g != nullptr; g = g->next) {
                    OutlineGroupPixels(*g);
                }
            }
        }
        const std::int32_t pen = size >= kComponentThickPixels ? 2 : 1;
        DrawComponentStrokes(package->outlineEdges, pen);
        for (const LABEL_LAYOUT& label : package->labels) {
            DrawComponentStrokes(LabelStrokes(label), pen);
        }
    }
}

void ELEMENT_RASTERISER::DrawComponentOutline(const COMPONENT_PACKAGE& package, bool fillBody) {
    std::int32_t index = 0;
    // The index advances for groups without polygons too, because bodyIndex counts positions in
    // the whole list. Skipping them in the count would fill the wrong outline.
    for (const lPOLYGROUP* g = package.placedOutline; g != nullptr; g = g->next, ++index) {
        if (g->polys == nullptr) {
            continue;
        }
        if (fillBody && index == package.bodyIndex) {
            FillGroupPixels(*g);
        } else {
            OutlineGroupPixels(*g);
        }
    }
}

COMPONENT_STAMP* ELEMENT_RASTERISER::ComponentStamp(const QXT::ComponentInfo& component,
                                                    bool fillBody) {
    // StampComponent sets bits in the shared raster directly, so stamps fit only the mode that
    // sets shared pixels. In other modes the null result makes each component draw itself through
    // the painter.
    if (painter_.Mode() != kSpanSharedSet) {
        return nullptr;
    }
    return componentStamps_.For(component, map_.scale, fillBody);
}

lRECT ELEMENT_RASTERISER::ComponentExtent(const QXT::ComponentInfo& component,
                                          COMPONENT_STAMP* stamp) {
    const lPOINT c = component.center;
    if (stamp != nullptr && stamp->measured) {
        // The kept extent is relative to the centre: a component centred at x 1000 and spanning
        // 900 to 1150 leaves -100 to 150, so one centred at 5000 gets 4900 to 5150 without asking
        // the service.
        const lRECT& e = stamp->extent;
        return {Clamp32(std::int64_t{c.x} + e.minx), Clamp32(std::int64_t{c.y} + e.miny),
                Clamp32(std::int64_t{c.x} + e.maxx), Clamp32(std::int64_t{c.y} + e.maxy)};
    }
    const lRECT extent = ElementGeometryService().GetComponentExtent(component);
    // An inverted extent is not kept, so the next component of this look asks again.
    if (stamp != nullptr && !extent.IsInverted()) {
        stamp->measured = true;
        stamp->extent = {
            Clamp32(std::int64_t{extent.minx} - c.x), Clamp32(std::int64_t{extent.miny} - c.y),
            Clamp32(std::int64_t{extent.maxx} - c.x), Clamp32(std::int64_t{extent.maxy} - c.y)};
        stamp->wide = (static_cast<double>(extent.maxx) - extent.minx) * map_.scale >= 3 &&
                      (static_cast<double>(extent.maxy) - extent.miny) * map_.scale >= 3;
    }
    return extent;
}

// The first component of a look is drawn into the scratch raster with its
// centre at the phase it has in the window; the others are given its pixels
// at their centre pixels, within a pixel of their own rounding, as flashes
// are.
void ELEMENT_RASTERISER::MakeComponentStamp(COMPONENT_STAMP& stamp,
                                            const COMPONENT_PACKAGE& package, const lRECT& box,
                                            lPOINT centre, bool fillBody) {
    // Room for arcs' chords and the rounding of the other components' phases.
    constexpr std::int32_t kMargin = 2;
    const lPOINT low = map_.ToPixel({box.minx, box.maxy});
    const lPOINT high = map_.ToPixel({box.maxx, box.miny});
    // The scratch raster must include the centre pixel even when the outline lies to one side of
    // it. For an outline in columns 100 to 110 with its centre at 105, fromX is 98 and the width
    // is 15, which covers columns 98 to 112.
    const std::int64_t fromX = std::min<std::int64_t>(low.x, centre.x) - kMargin;
    const std::int64_t fromY = std::min<std::int64_t>(low.y, centre.y) - kMargin;
    const std::int64_t width = std::max<std::int64_t>(high.x, centre.x) + kMargin + 1 - fromX;
    const std::int64_t height = std::max<std::int64_t>(high.y, centre.y) + kMargin + 1 - fromY;
    // Leaving here keeps stamped false while the caller has already set made, so components of
    // this look are drawn directly from then on.
    if (width > std::max(map_.width, 1) || height > std::max(map_.height, 1)) {
        return;
    }
    RASTER_BUFFER& plane = painter_.Scratch();
    plane.SetSize(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    plane.Clear();
    // The map is shifted by whole pixels, so window column fromX becomes column 0 and the
    // fractions of a pixel stay the same. The top is reduced because moving down the rows lowers
    // y.
    const PIXEL_MAP stampMap{map_.left + static_cast<double>(fromX) / map_.scale,
                             map_.top - static_cast<double>(fromY) / map_.scale, map_.scale,
                             static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    // The painter is borrowed: its viewport is saved and put back after the drawing. The mode can
    // be restored as a constant because stamps are handed out only while it is kSpanSharedSet.
    const std::int32_t maxX = painter_.ViewportMaxX();
    const std::int32_t maxY = painter_.ViewportMaxY();
    painter_.SetSpanMode(kSpanScratchSet);
    painter_.SetViewport(stampMap.width - 1, stampMap.height - 1);
    // A second rasteriser is needed because the map and fill limits are set at construction.
    // Calling the outline method directly bypasses the stamp lookup, so making a stamp cannot
    // start another.
    ELEMENT_RASTERISER(painter_, stampMap, options_).DrawComponentOutline(package, fillBody);
    painter_.SetViewport(maxX, maxY);
    painter_.SetSpanMode(kSpanSharedSet);
    // Only the rows that hold pixels are kept.
    const std::uint32_t rowBytes = (plane.Width() + 7) / 8;
    // Looks at the bytes that hold pixels and leaves out any padding up to the stride.
    const auto blank = [&](std::uint32_t row) {
        const std::uint8_t* bits = plane.Bits() + std::size_t{row} * plane.Stride();
        return std::all_of(bits, bits + rowBytes, [](std::uint8_t b) { return b == 0; });
    };
    // Trims blank rows from both ends. If rows 2 to 12 of 15 hold pixels, first becomes 2 and end
    // 13, so 11 rows are kept. If all are blank the two meet and the stamp has no rows.
    std::uint32_t first = 0;
    std::uint32_t end = plane.Height();
    while (first < end && blank(first)) {
        ++first;
    }
    while (end > first && blank(end - 1)) {
        --end;
    }
    stamp.stamped = true;
    // Offsets are counted from the centre pixel: fromX 98 with the centre at 105 gives -7. The top
    // also adds the rows trimmed above, or the pixels would sit too high.
    stamp.left = static_cast<std::int32_t>(fromX - centre.x);
    stamp.top = static_cast<std::int32_t>(fromY + first - centre.y);
    stamp.width = plane.Width();
    stamp.rowBytes = rowBytes;
    stamp.rows.resize(std::size_t{rowBytes} * (end - first));
    for (std::uint32_t row = first; row < end; ++row) {
        std::copy_n(plane.Bits() + std::size_t{row} * plane.Stride(), rowBytes,
                    stamp.rows.begin() + std::ptrdiff_t{row - first} * rowBytes);
    }
}

void ELEMENT_RASTERISER::StampComponent(const COMPONENT_STAMP& stamp, lPOINT centre) {
    // The row count follows from the packed size; the lower bound of one avoids dividing by zero
    // when rowBytes is zero.
    const std::uint32_t rows =
        static_cast<std::uint32_t>(stamp.rows.size() / std::max<std::uint32_t>(stamp.rowBytes, 1));
    // The bits are merged by OR, so the blank parts of a stamp leave pixels of neighbouring
    // components as they were.
    painter_.Shared().OrBlockBits(Clamp32(std::int64_t{centre.x} + stamp.left),
                                  Clamp32(std::int64_t{centre.y} + stamp.top), stamp.rows.data(),
                                  stamp.width, stamp.rowBytes, rows);
}

void ELEMENT_RASTERISER::DrawComponentStrokes(const std::vector<END_PTS>& strokes,
                                              std::int32_t pen) {
    for (const END_PTS& edge : strokes) {
        const lPOINT a = map_.ToPixel(edge.start);
        const lPOINT b = map_.ToPixel(edge.end);
        // A pen of 2 repeats the line at offsets 0 and 1 in both directions, which thickens it to
        // the right and downwards whatever its slope.
        for (std::int32_t dy = 0; dy < pen; ++dy) {
            for (std::int32_t dx = 0; dx < pen; ++dx) {
                Line({a.x + dx, a.y + dy}, {b.x + dx, b.y + dy});
            }
        }
    }
}

// The pen is the group's tool. Filled: the tool-centre path (the path as
// stored when it has none) and its lead-in and lead-out, with the round pen;
// a closed path is drawn closed. Outlined, or a pen under a pixel: the same
// as one-pixel lines, and outlined the tool marked at the start by its
// circle and a horizontal line of its diameter.
void ELEMENT_RASTERISER::DrawRoutingPaths(const REGION& region) {
    // A number beyond the tool table gives diameter 0, and the path is then drawn as one-pixel
    // lines instead of reading past the end.
    const std::int32_t diameter =
        region.dcode < Board().tools.diameter.size() ? Board().tools.diameter[region.dcode] : 0;
    const std::int32_t w = map_.Pixels(diameter);
    const bool thin = options_.tracesAsOutlines || w < 1;
    for (const ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
        const ROUTING_PATH& path = static_cast<const ROUTING_PATH_RECORD*>(record)->path;
        if (path.path.count == 0 || !Visible(path.Extent(), diameter)) {
            continue;
        }
        // Visible paths are also collected for the caller. The offset moves the collected entry
        // alone; the drawing below uses the path where it is stored.
        if (options_.drawnPaths != nullptr) {
            options_.drawnPaths->push_back(path);
            options_.drawnPaths->back().Move(options_.pathOffset);
        }
        // A pen of 0 tells DrawPathEdge and PathSegment to draw one-pixel lines.
        const std::int32_t pen = thin ? 0 : w;
        const lPOLY* centre = ElementGeometryService().GetCompensatedPath(path);
        DrawPolyEdges(centre != nullptr ? *centre : path.path, pen, diameter);
        ForEachLeadEdge(path, [&](const lPOLY_EDGE& edge) { DrawPathEdge(edge, pen, diameter); });
        if (options_.tracesAsOutlines && diameter > 0) {
            const lPOINT start = centre != nullptr ? centre->PointOf(0) : path.path.PointOf(0);
            // Half the diameter is a whole number, so a tool of 25 units gets a circle of radius
            // 12 and a line from 12 left to 12 right of the start.
            ThinArc(lARC::SetCircle(start, diameter / 2));
            Line(map_.ToPixel({start.x - diameter / 2, start.y}),
                 map_.ToPixel({start.x + diameter / 2, start.y}));
        }
    }
}

void ELEMENT_RASTERISER::DrawPolyEdges(const lPOLY& path, std::int32_t w, std::int32_t diameter) {
    // The loop below reads an edge before it tests anything, so an empty path has to leave first.
    if (path.used == 0) {
        return;
    }
    std::int32_t index = 0;
    do {
        const lPOLY_EDGE edge = path.GetEdgeAndAdvance(index);
        // The index returns to 0 on the edge that leads from the last point to the first. An open
        // path of four points therefore draws three edges and stops, while a closed one draws the
        // fourth and ends through the loop condition.
        if (index == 0 && path.IsOpen()) {
            break;
        }
        DrawPathEdge(edge, w, diameter);
    } while (index != 0);
}

void ELEMENT_RASTERISER::DrawPathEdge(const lPOLY_EDGE& stored, std::int32_t w,
                                      std::int32_t diameter) {
    // Works on a copy because normalising changes the edge. ThinArc turns one way only, so the
    // direction must be settled before an arc is drawn. A straight edge without length is dropped,
    // but an arc with equal ends is kept, since it is a full circle.
    lPOLY_EDGE edge = stored;
    if (edge.IsArc()) {
        edge.NormalizeDirection();
        edge.ComputeQuadrantMask();
        if (w == 0) {
            ThinArc(edge);
        } else {
            ThickArc(edge, diameter);
        }
    } else if (!edge.IsDegenerate()) {
        PathSegment(edge.start, edge.end, w, diameter);
    }
}

void ELEMENT_RASTERISER::PathSegment(lPOINT a, lPOINT b, std::int32_t w, std::int32_t diameter) {
    if (w == 0) {
        Line(map_.ToPixel(a), map_.ToPixel(b));
    } else {
        // The pen goes on in two forms: w in whole pixels for the end discs and the exact width
        // for the band between them.
        RoundPenDraw(map_.Raw(a), map_.Raw(b), w, diameter * map_.scale);
    }
}

void ELEMENT_RASTERISER::Rect(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    const std::int64_t top = std::max<std::int64_t>(y1, 0);
    const std::int64_t bottom = std::min<std::int64_t>(y2, map_.height - 1);
    // Clipping alone would not do here: columns -5 to -1 would become a span from 0 to -1. Rows
    // need no such test, because the loop does not run when top lies below bottom.
    if (x2 < 0 || x1 >= map_.width) {
        return;
    }
    const std::int32_t from = Clamp32(std::max<std::int64_t>(x1, 0));
    const std::int32_t to = Clamp32(std::min<std::int64_t>(x2, map_.width - 1));
    for (std::int64_t row = top; row <= bottom; ++row) {
        painter_.FillSpan(static_cast<std::int32_t>(row), from, to);
    }
}

// A pixel belongs to the rectangle when its centre, at half past its number, lies within the
// sides. From 2.3 to 5.7 the centres 2.5 to 5.5 qualify, giving columns 2 to 5.
void ELEMENT_RASTERISER::CentreRect(double x1, double y1, double x2, double y2) {
    Rect(static_cast<std::int64_t>(std::ceil(x1 - 0.5)),
         static_cast<std::int64_t>(std::ceil(y1 - 0.5)),
         static_cast<std::int64_t>(std::floor(x2 - 0.5)),
         static_cast<std::int64_t>(std::floor(y2 - 0.5)));
}

// An odd size is centred on the pixel that holds the point, an even one on
// the pixel corner nearest to it.
void ELEMENT_RASTERISER::Disc(DPOINT at, std::int32_t w, std::int32_t h) {
    // At 10.7 an odd size takes pixel 10, and an even size takes 11, the corner between pixels 10
    // and 11.
    const auto centre = [](double v, std::int32_t size) {
        return static_cast<std::int32_t>(size % 2 == 0 ? std::round(v) : std::floor(v));
    };
    const std::int32_t cx = centre(at.x, w);
    const std::int32_t cy = centre(at.y, h);
    if (w <= 1 && h <= 1) {
        painter_.FillSpan(cy, cx, cx);
        return;
    }
    // The last two values are 1 for an even size, which has no middle pixel: 6 gives half 3 and 1,
    // while 5 gives half 2 and 0.
    const ELLIPSE ellipse{w, h, w / 2, h / 2, w % 2 == 0 ? 1 : 0, h % 2 == 0 ? 1 : 0};
    // If the ellipse cannot be set up, the centre pixel still shows where the disc is.
    if (!SetOuterEllipse(fill_, ellipse)) {
        painter_.FillSpan(cy, cx, cx);
        return;
    }
    SetRingCentre(fill_, cx, cy);
    FillEllipse(fill_, cx, cy, EllipsePart::kWhole);
}

void ELEMENT_RASTERISER::Line(lPOINT a, lPOINT b) {
    // The painter takes the ends from its segment member, so each call replaces what was stored
    // there.
    painter_.segment = {a.x, a.y, b.x, b.y};
    painter_.DrawLine();
}

void ELEMENT_RASTERISER::FillRawPolygon(const std::vector<DPOINT>& points) {
    // The buffer keeps its capacity between calls on a thread, so filling many bands does not
    // allocate each time. It holds x and y in turn on the finer grid, eight words for four points.
    thread_local std::vector<std::int32_t> words;
    words.clear();
    for (const DPOINT p : points) {
        words.push_back(static_cast<std::int32_t>(std::lround(FineX(p.x))));
        words.push_back(static_cast<std::int32_t>(std::lround(FineY(p.y))));
    }
    rawPoly_.SetVertexWords(words, static_cast<std::int32_t>(points.size()));
    // The polygon object is reused, so its box has to be brought in line with the new vertices
    // before the fill.
    rawPoly_.RecomputeBBox();
    FillPolygon(fineFill_, rawPoly_);
}

// The pen's disc at both ends and the band of its width between them; an
// axis-parallel band is the rectangle of the pixel centres it holds, free of
// the scan's rounding of its sides.
void ELEMENT_RASTERISER::RoundPenDraw(DPOINT a, DPOINT b, std::int32_t w, double width) {
    Disc(a, w, w);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double n = std::hypot(dx, dy);
    // Ends closer than half a pixel keep the first disc alone, which also keeps n away from zero
    // in the divisions below.
    if (n < 0.5) {
        return;
    }
    Disc(b, w, w);
    if (dx == 0 || dy == 0) {
        // The band is widened across its direction and not along it, because the discs already
        // supply the ends.
        const double half = width / 2;
        CentreRect(
            std::min(a.x, b.x) - (dx == 0 ? half : 0), std::min(a.y, b.y) - (dy == 0 ? half : 0),
            std::max(a.x, b.x) + (dx == 0 ? half : 0), std::max(a.y, b.y) + (dy == 0 ? half : 0));
        return;
    }
    // This is the direction turned by a right angle and scaled to half the width. For dx 3, dy 4
    // and width 10 the length is 5 and the offset is (-4, 3), itself 5 long.
    const double ox = -dy * width / 2 / n;
    const double oy = dx * width / 2 / n;
    FillRawPolygon(
        {{a.x + ox, a.y + oy}, {b.x + ox, b.y + oy}, {b.x - ox, b.y - oy}, {a.x - ox, a.y - oy}});
}

// The area the rectangle sweeps: the hull of its corners at both ends.
void ELEMENT_RASTERISER::RectPenDraw(DPOINT a, DPOINT b, double w, double h) {
    // Movement along one axis, or none at all, sweeps a plain rectangle.
    if (a.x == b.x || a.y == b.y) {
        CentreRect(std::min(a.x, b.x) - w / 2, std::min(a.y, b.y) - h / 2,
                   std::max(a.x, b.x) + w / 2, std::max(a.y, b.y) + h / 2);
        return;
    }
    // The swept hexagon: from each end the three corners facing away from
    // the other end.
    const double sx = b.x > a.x ? 1 : -1;
    const double sy = b.y > a.y ? 1 : -1;
    const double hx = w / 2;
    const double hy = h / 2;
    FillRawPolygon({{a.x - sx * hx, a.y - sy * hy},
                    {a.x + sx * hx, a.y - sy * hy},
                    {b.x + sx * hx, b.y - sy * hy},
                    {b.x + sx * hx, b.y + sy * hy},
                    {b.x - sx * hx, b.y + sy * hy},
                    {a.x - sx * hx, a.y + sy * hy}});
}

// The band of the pen's width with round ends, as the polygon engine outlines
// it, filled at pixel centres.
void ELEMENT_RASTERISER::ThickArc(const lARC& arc, std::int32_t width) {
    GroupListPtr band(new lPOLYGROUP);
    // A negative width is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned number. An arc that yields no polygons draws nothing.
    MakeArcOutline(*band, arc, static_cast<std::uint32_t>(std::max(width, 0)), kRoundEnds);
    if (band->polys != nullptr) {
        FillGroupPixels(*band);
    }
}

// The arc as chords of at most about four pixels.
void ELEMENT_RASTERISER::ThinArc(const lARC& arc) {
    const double radius = arc.radius;
    const double from =
        std::atan2(static_cast<double>(arc.start.y), static_cast<double>(arc.start.x));
    // The start and end are relative to the centre, and equal ones mean a full turn rather than an
    // arc of no length.
    const double sweep = arc.start == arc.end ? 2 * std::numbers::pi : arc.Sweep();
    const double pixels = radius * map_.scale * sweep;
    // An arc 100 pixels long gets 25 chords and a very short one still gets 1. The limit of 720 is
    // reached at 2880 pixels; beyond that the chords grow longer.
    const int steps = static_cast<int>(std::clamp(pixels / 4.0, 1.0, 720.0));
    lPOINT previous = map_.ToPixel({Clamp32(std::int64_t{arc.centre.x} + arc.start.x),
                                    Clamp32(std::int64_t{arc.centre.y} + arc.start.y)});
    for (int k = 1; k <= steps; ++k) {
        // The angle falls from the start, which is clockwise with y upwards. Each chord begins at
        // the pixel where the last one ended, so rounding leaves no gaps.
        const double t = from - sweep * k / steps;
        const lPOINT next =
            map_.ToPixel({Clamp32(std::llround(arc.centre.x + radius * std::cos(t))),
                          Clamp32(std::llround(arc.centre.y + radius * std::sin(t)))});
        Line(previous, next);
        previous = next;
    }
}

void ELEMENT_RASTERISER::FillGroupPixels(const lPOLYGROUP& group) {
    std::size_t n = 0;
    for (const lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        ++n;
    }
    // The buffer grows but does not shrink, and it must reach its size before the entries are
    // linked, because a later resize could move them and leave the next pointers dangling.
    if (pixelPolys_.size() < n) {
        pixelPolys_.resize(n);
    }
    std::size_t i = 0;
    // The database origin's place on the fine grid is worked out once, and each polygon is then
    // scaled from it at twice the pixel scale.
    const double originX = FineX(-map_.left * map_.scale);
    const double originY = FineY(map_.top * map_.scale);
    for (const lPOLY* poly = group.polys; poly != nullptr; poly = poly->next, ++i) {
        PolygonToPixels(*poly, 2 * map_.scale, {0.0, 0.0}, originX, originY, pixelPolys_[i]);
        // The last entry in use ends the chain explicitly, since an earlier, larger group may have
        // left a link there to old polygons.
        pixelPolys_[i].next = i + 1 < n ? &pixelPolys_[i + 1] : nullptr;
    }
    FillPolygonChain(fineFill_, pixelPolys_.data());
}

// Draws the edges of each polygon in the group as one-pixel lines, which the zero pen asks for; a
// group without polygons draws nothing.
void ELEMENT_RASTERISER::OutlineGroupPixels(const lPOLYGROUP& group) {
    for (const lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        DrawPolyEdges(*poly, 0, 0);
    }
}

} // namespace kv::view
