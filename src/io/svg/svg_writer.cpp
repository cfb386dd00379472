/*
 * Turns board elements into SVG text, one line at a time, on a text channel. WriteLayer produces a
 * complete image: it visits the regions of both banks, and WriteRegion loads the aperture's sizes
 * into members before passing each region to the writer for its kind. For merged outlines the
 * caller instead frames its WriteOutlineGroup calls with WriteHeader and WriteEnd. All coordinates
 * pass through PixelX, PixelY or Length, which share one scale and end in Checked. Later elements
 * cover earlier ones, so the order of output is the order of painting.
 */
#include "io/svg/svg_writer.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/elements/draw_outline_groups.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/guarded_visits.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/format.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/polygon/draw_outlines.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/text/text_channel.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

namespace {

constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";
constexpr const char* kXLinkNamespace = "http://www.w3.org/1999/xlink";

// Half away from zero, as every number of the image.
double RoundHalfAway(double v) {
    // Shifting by a half away from zero before cutting the fraction turns 2.5 into 3 and -2.5 into
    // -3.
    return std::trunc(v >= 0 ? v + 0.5 : v - 0.5);
}

void TextAttribute(std::string& line, const char* name, std::string_view value) {
    line += name;
    line += "=\"";
    line += value;
    line += "\" ";
}

// The counter-clockwise sweep from a to b about the origin, in (0, 2 pi].
double CounterClockwiseSweep(lPOINT a, lPOINT b) {
    double sweep = std::atan2(b.y, b.x) - std::atan2(a.y, a.x);
    // Equal directions give a full turn, not zero. From 90 to 0 degrees the difference is -90,
    // which becomes 270.
    while (sweep <= 0) {
        sweep += 2 * std::numbers::pi;
    }
    return sweep;
}

} // namespace

// The lowest byte is red, so 0x000080FF becomes "#ff8000".
std::string SvgColour(std::uint32_t colorRef) {
    return FormatString("#%02x%02x%02x", colorRef & 0xFF, (colorRef >> 8) & 0xFF,
                        (colorRef >> 16) & 0xFF);
}

SVG_WRITER::SVG_WRITER(TEXT_CHANNEL& out, const lRECT& frame, std::string background)
    : out_(out), frame_(frame), scale_(ScaleOf(frame)), background_(std::move(background)) {}

double SVG_WRITER::ScaleOf(const lRECT& frame) {
    // The difference is taken in 64 bits because two 32-bit coordinates can lie up to 4294967295
    // apart, which still fits the unsigned result.
    const auto width = static_cast<std::uint32_t>(std::int64_t{frame.maxx} - frame.minx);
    const auto height = static_cast<std::uint32_t>(std::int64_t{frame.maxy} - frame.miny);
    // A frame of 1000 by 500 gives 1800 / 500 = 3.6; one of 0 by 400 falls back to 400 and gives
    // 4.5; a single point gives 1800. The side is never 0 at the division.
    std::uint32_t side = std::min(width, height);
    if (side == 0) {
        side = std::max({width, height, 1U});
    }
    return 1800.0 / side;
}

std::int32_t SVG_WRITER::Checked(double pixel) const {
    // Written as a negated range test so that a NaN, for which every comparison is false, is
    // refused too. The test must come before the cast, which is undefined for values outside the
    // range.
    if (!(pixel >= INT32_MIN && pixel <= INT32_MAX)) {
        ThrowError("Layer %d: coordinates do not fit the %s output", layer_, "SVG");
    }
    return static_cast<std::int32_t>(pixel);
}

std::int32_t SVG_WRITER::PixelX(std::int32_t x) const {
    // Computed in double, since the offset and the frame's edge could overflow 32-bit arithmetic.
    // With minx 100, scale 3.6 and no step offset, x = 150 gives 50 * 3.6 + 180 = 360.
    const double board = static_cast<double>(x) + StepCopyOffset.x - frame_.minx;
    return Checked(RoundHalfAway(board * scale_) + kMargin);
}

std::int32_t SVG_WRITER::PixelY(std::int32_t y) const {
    // Measured down from the frame's top edge: y equal to maxy lands on the margin, and smaller y
    // values get larger pixel rows.
    const double board =
        static_cast<double>(frame_.maxy) - (static_cast<double>(y) + StepCopyOffset.y);
    return Checked(RoundHalfAway(board * scale_) + kMargin);
}

// For sizes and for symbol coordinates: neither margin nor step offset is added and y is not
// turned.
std::int32_t SVG_WRITER::Length(double length) const {
    return Checked(RoundHalfAway(length * scale_));
}

void SVG_WRITER::Attribute(std::string& line, const char* name, std::int64_t value) const {
    TextAttribute(line, name, std::to_string(value));
}

void SVG_WRITER::WriteHeader(const std::string& background) {
    std::string line = "<";
    // The attribute name carries the element name as well, so this call also opens the svg tag.
    TextAttribute(line, "svg version", "1.1");
    TextAttribute(line, "xmlns", kSvgNamespace);
    TextAttribute(line, "xmlns:xlink", kXLinkNamespace);
    // The sum is made in 64 bits because a length may already be close to the 32-bit limit. A
    // frame side of 500 at scale 3.6 gives 1800 + 360 = 2160.
    Attribute(line, "width", std::int64_t{Length(double(frame_.maxx) - frame_.minx)} + 2 * kMargin);
    Attribute(line, "height",
              std::int64_t{Length(double(frame_.maxy) - frame_.miny)} + 2 * kMargin);
    line += "style='background-color: " + background + ";' >";
    out_.OutputLine(line);
}

void SVG_WRITER::WriteEnd() {
    out_.OutputLine("</svg>");
}

void SVG_WRITER::OpenFillGroup(const std::string& colour, double opacity) {
    std::string line = "<g ";
    TextAttribute(line, "fill", colour);
    TextAttribute(line, "fill-opacity", FormatString("%f", opacity));
    out_.OutputLine(line + ">");
}

void SVG_WRITER::OpenStrokeGroup(const std::string& colour, std::int32_t pixels) {
    std::string line = "<g ";
    TextAttribute(line, "stroke", colour);
    TextAttribute(line, "stroke-linecap", "round");
    TextAttribute(line, "stroke-linejoin", "round");
    // A thin aperture can round to 0 pixels, and SVG draws no stroke of width 0, so at least one
    // pixel is kept.
    Attribute(line, "stroke-width", pixels == 0 ? 1 : pixels);
    // Without this, SVG would fill the paths of the group in black.
    TextAttribute(line, "fill", "transparent");
    out_.OutputLine(line + ">");
}

void SVG_WRITER::CloseGroup() {
    out_.OutputLine("</g>");
}

void SVG_WRITER::WriteRect(lPOINT at, std::int32_t w, std::int32_t h) {
    std::string line = "<rect ";
    // The point is the centre, whereas SVG wants the upper left corner. Up is +y on the board,
    // hence minus half the width but plus half the height.
    Attribute(line, "x", PixelX(at.x - w / 2));
    Attribute(line, "y", PixelY(at.y + h / 2));
    Attribute(line, "width", Length(w));
    Attribute(line, "height", Length(h));
    out_.OutputLine(line + "/>");
}

void SVG_WRITER::WriteLine(lPOINT a, lPOINT b) {
    std::string line = "<line ";
    Attribute(line, "x1", PixelX(a.x));
    Attribute(line, "y1", PixelY(a.y));
    Attribute(line, "x2", PixelX(b.x));
    Attribute(line, "y2", PixelY(b.y));
    out_.OutputLine(line + "/>");
}

// Appends one subpath: a move to the first point, a line or arc per edge, and a closing "z" unless
// the polygon is open. Callers join several polygons in one path, where SVG's default nonzero fill
// rule cuts a hole only if it runs against its outer outline; filled groups are therefore oriented
// before they get here.
void SVG_WRITER::AppendPolyPath(std::string& data, const lPOLY& poly, bool symbol) const {
    const auto point = [&](lPOINT p) {
        const std::int32_t x = symbol ? Length(p.x) : PixelX(p.x);
        const std::int32_t y = symbol ? Length(p.y) : PixelY(p.y);
        data += std::to_string(x) + " " + std::to_string(y) + " ";
    };
    if (poly.used == 0) {
        return;
    }
    data += "M ";
    point(poly.PointOf(0));
    poly.ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t) {
        const lPOINT start = edge.StartPoint();
        const lPOINT end = edge.EndPoint();
        if (!edge.IsArc()) {
            data += "L ";
            point(end);
            return;
        }
        const bool ccw = (edge.flags & EF_CCW) != 0;
        // y grows downwards on the board's page, not in a symbol's own
        // coordinates, which were mirrored already.
        const char* sweepFlag = ccw == symbol ? "1 " : "0 ";
        const std::string radius = std::to_string(Length(edge.radius)) + " ";
        const auto arcTo = [&](lPOINT to, bool large) {
            data += "A " + radius + radius + "0 " + (large ? "1 " : "0 ") + sweepFlag;
            point(to);
        };
        if (start == end) {
            // A full turn ends where it starts, which draws nothing: two
            // halves through the opposite point.
            arcTo(edge.centre + edge.centre - start, false);
            arcTo(end, false);
            return;
        }
        // A clockwise arc from start to end covers the same angle as a counter-clockwise one from
        // end to start, so the points are swapped. The result only decides SVG's large-arc flag.
        const double sweep = ccw ? CounterClockwiseSweep(start - edge.centre, end - edge.centre)
                                 : CounterClockwiseSweep(end - edge.centre, start - edge.centre);
        arcTo(end, sweep > std::numbers::pi);
    });
    if (!poly.IsOpen()) {
        data += "z ";
    }
}

void SVG_WRITER::WriteGroupPath(const lPOLYGROUP& group) {
    std::string data;
    for (const lPOLY* p = group.polys; p != nullptr; p = p->next) {
        AppendPolyPath(data, *p, false);
    }
    out_.OutputLine("<path d =\"" + data + "\" />");
}

void SVG_WRITER::WriteOutlineGroup(int layer, lPOLYGROUP* list, const std::string& colour,
                                   double opacity) {
    // Remembered for the error text in Checked.
    layer_ = layer;
    // Works on the caller's list itself, not on a copy.
    OrientPolyGroupList(list, 0);
    OpenFillGroup(colour, opacity);
    for (const lPOLYGROUP* g = list; g != nullptr; g = g->next) {
        WriteGroupPath(*g);
    }
    CloseGroup();
}

// Writes header and end tag itself, so it must not be framed by WriteHeader and WriteEnd calls as
// WriteOutlineGroup is.
void SVG_WRITER::WriteLayer(int layer, const SVG_LAYER_COLOURS& colours) {
    layer_ = layer;
    const std::string layerColour = SvgColour(colours[static_cast<std::size_t>(layer)]);
    const bool negative = (LayerDesc(layer).cfg.state & kLayerNegative) != 0;
    // On a negative layer the page itself takes the layer colour, and the elements then remove
    // from it.
    WriteHeader(negative ? layerColour : background_);
    // PixelX and PixelY add the global StepCopyOffset to every point; the scope spans the visits
    // of both banks.
    const StepCopyOffsetScope offsetScope;
    bool going = true;
    // Selected elements come second and so lie over the unselected ones. A visit that returns
    // false keeps the next bank from being visited, but the end tag is still written.
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        if (!going || !IsBankShown(bank)) {
            continue;
        }
        const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
        if (!IsLayerEntryVisible(entry)) {
            continue;
        }
        going = VisitRegionGuarded(entry, true, true, [&](REGION* region) {
            if (region->kind <= kComponent) {
                // Clear on a positive layer, paint on a negative one: the
                // image's background.
                const bool background = IsRegionClear(region) != negative;
                WriteRegion(*region, background ? background_ : layerColour);
            }
            return true;
        });
    }
    WriteEnd();
}

// Sets the shape and size members that the flash, draw and arc writers read, so those must be
// reached through here. They are cleared first so that a region without an aperture does not see
// the previous region's values.
void SVG_WRITER::WriteRegion(const REGION& region, const std::string& colour) {
    shape_ = nullptr;
    width_ = height_ = strokeWidth_ = 0;
    if (region.kind <= kArc) {
        shape_ = &BoardDCodes().Record(region.dcode).shape;
        const SHAPE_EXTENT extent = GetShapeExtent(*shape_, true);
        width_ = extent.width;
        height_ = extent.height;
        strokeWidth_ = extent.width;
    }
    switch (region.kind) {
    case kFlash:
        WriteFlashes(region, colour);
        break;
    case kStraight:
        WriteDraws(region, colour);
        break;
    case kArc:
        WriteArcs(region, colour);
        break;
    case kRegionKind:
        WritePolygons(region, colour);
        break;
    case kRoutingPath:
        WriteRoutingPaths(region, colour);
        break;
    case kComponent:
        WriteComponents(region, colour);
        break;
    default:
        break;
    }
}

void SVG_WRITER::WriteFlashes(const REGION& region, const std::string& colour) {
    // A round or square aperture with a hole cannot be a plain circle or rect element. It is
    // treated as a custom shape below and drawn from its polygons as a symbol.
    const bool hole = GetShapeHoleOrInner(*shape_) != 0 &&
                      (shape_->kind == kShapeRound || shape_->kind == kShapeSquare);
    const auto each = [&region](const auto& fn) {
        for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
            fn(static_cast<const FLASH_RECORD&>(*e).point);
        }
    };
    switch (hole ? int{kShapeCustom} : int{shape_->kind}) {
    case kShapeRound:
        OpenFillGroup(colour, 1);
        each([&](lPOINT p) {
            std::string line = "<circle ";
            Attribute(line, "cx", PixelX(p.x));
            Attribute(line, "cy", PixelY(p.y));
            // The diameter is halved upwards in database units: 5 gives radius 3, and so does 6.
            Attribute(line, "r", Length((strokeWidth_ + 1) / 2));
            out_.OutputLine(line + "/>");
        });
        CloseGroup();
        return;
    case kShapeSquare:
        OpenFillGroup(colour, 1);
        each([&](lPOINT p) { WriteRect(p, strokeWidth_, strokeWidth_); });
        CloseGroup();
        return;
    case kShapeRect:
        OpenFillGroup(colour, 1);
        each([&](lPOINT p) { WriteRect(p, width_, height_); });
        CloseGroup();
        return;
    case kShapeBlank:
    case kShapePolygon:
        return;
    default:
        WriteSymbol(region, colour);
        return;
    }
}

// Symbols are named by D-code and colour and defined once per image, so that
// a clear and a paint REGION of one D-code each show in their own colour.
void SVG_WRITER::WriteSymbol(const REGION& region, const std::string& colour) {
    const auto number = static_cast<std::int32_t>(BoardDCodes().Record(region.dcode).number);
    // The name must be usable as an id, so the "#" is dropped and the two named backgrounds get
    // hex digits: D-code 10 in "#ff0000" becomes "DCode10_ff0000", in "white" "DCode10_ffffff".
    const std::string hex =
        colour.starts_with('#') ? colour.substr(1) : (colour == "white" ? "ffffff" : "000000");
    const std::string name = FormatString("DCode%d_%s", number, hex);
    // The insert succeeds only for the first region with this name; later ones skip the definition
    // and just place it.
    if (symbols_.insert(name).second) {
        GroupListPtr groups;
        ShapeToPolyGroups(groups, *shape_, true);
        // Symbol points are written through Length, which does not turn y, so the shape is
        // mirrored beforehand. Orientation follows the mirroring because a mirror image reverses
        // the direction of every outline.
        MirrorPolyGroupList(groups.get(), false);
        OrientPolyGroupList(groups.get(), 0);
        out_.OutputLine("<defs>");
        std::string line = "<g ";
        TextAttribute(line, "id", name);
        TextAttribute(line, "fill", colour);
        TextAttribute(line, "fill-opacity", FormatString("%f", 1.0));
        out_.OutputLine(line + ">");
        for (const lPOLYGROUP* g = groups.get(); g != nullptr; g = g->next) {
            std::string data;
            for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
                AppendPolyPath(data, *p, true);
            }
            out_.OutputLine("<path d =\"" + data + "\" />");
        }
        out_.OutputTextLines({"</g>", "</defs>"});
    }
    // Each flash places the symbol at its pixel position; the symbol's own coordinates are
    // relative to the aperture's centre.
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        const lPOINT p = static_cast<const FLASH_RECORD&>(*e).point;
        std::string line = "<use ";
        Attribute(line, "x", PixelX(p.x));
        Attribute(line, "y", PixelY(p.y));
        TextAttribute(line, "xlink:href", "#" + name);
        out_.OutputLine(line + " />");
    }
}

void SVG_WRITER::WriteDraws(const REGION& region, const std::string& colour) {
    // A rectangular aperture dragged along a line covers a shape that a round-ended stroke cannot
    // show, so its swept outline is filled instead. Other apertures become strokes as wide as the
    // shape's extent.
    if (shape_->kind == kShapeRect || shape_->kind == kShapeSquare) {
        OpenFillGroup(colour, 1);
        std::string data;
        for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
            lPOLY outline;
            MakeBoxSweepOutline(outline, static_cast<const STRAIGHT_RECORD&>(*e).segment,
                                static_cast<std::uint32_t>(width_),
                                static_cast<std::uint32_t>(height_));
            // All outlines of the region share one path. Giving them the same direction keeps
            // overlapping draws filled under the nonzero rule, where opposite directions would
            // cancel out.
            outline.SetDirection(true);
            AppendPolyPath(data, outline, false);
        }
        out_.OutputLine("<path d =\"" + data + "\" />");
        CloseGroup();
        return;
    }
    OpenStrokeGroup(colour, Length(strokeWidth_));
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        const END_PTS& s = static_cast<const STRAIGHT_RECORD&>(*e).segment;
        WriteLine(s.start, s.end);
    }
    CloseGroup();
}

// Works in two passes. Partial arcs go into a single stroked path; full circles are only noted,
// because an SVG arc that ends at its start draws nothing, and follow as filled rings in a second
// group.
void SVG_WRITER::WriteArcs(const REGION& region, const std::string& colour) {
    OpenStrokeGroup(colour, Length(strokeWidth_));
    std::string data;
    bool circles = false;
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        // A copy, because MakeAbsolute below changes the arc and the board's record must stay as
        // it is.
        lARC arc = static_cast<const ARC_RECORD&>(*e).arc;
        if ((arc.mask & kFullCircleMask) == kFullCircleMask) {
            circles = true;
            continue;
        }
        const std::string radius = std::to_string(Length(arc.radius)) + " ";
        const bool large = arc.Sweep() > std::numbers::pi;
        arc.MakeAbsolute();
        data += "M " + std::to_string(PixelX(arc.start.x)) + " " +
                std::to_string(PixelY(arc.start.y)) + " A " + radius + radius + "0 " +
                (large ? "1 " : "0 ") + "1 " + std::to_string(PixelX(arc.end.x)) + " " +
                std::to_string(PixelY(arc.end.y)) + " ";
    }
    out_.OutputLine("<path d =\"" + data + "\" />");
    CloseGroup();
    if (!circles) {
        return;
    }
    OpenFillGroup(colour, 1);
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        const lARC& arc = static_cast<const ARC_RECORD&>(*e).arc;
        if ((arc.mask & kFullCircleMask) == kFullCircleMask) {
            lPOLYGROUP ring;
            MakeArcOutline(ring, arc, static_cast<std::uint32_t>(width_), 1);
            WriteGroupPath(ring);
        }
    }
    CloseGroup();
}

void SVG_WRITER::WritePolygons(const REGION& region, const std::string& colour) {
    OpenFillGroup(colour, 1);
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        // Orientation is applied to a copy, not to the board's record. Clearing next detaches the
        // copy from the chain, leaving one group to write.
        lPOLYGROUP copy(static_cast<const REGION_RECORD&>(*e).group);
        copy.next = nullptr;
        OrientPolyGroup(&copy, 0);
        WriteGroupPath(copy);
    }
    CloseGroup();
}

void SVG_WRITER::WriteRoutingPaths(const REGION& region, const std::string& colour) {
    OpenFillGroup(colour, 1);
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        // The outline is built afresh for each path and owned by this pointer, so it can be
        // oriented in place and is released at the end of each pass.
        GroupListPtr outline = MakePathOutline(static_cast<const ROUTING_PATH_RECORD&>(*e).path);
        OrientPolyGroupList(outline.get(), 0);
        for (const lPOLYGROUP* g = outline.get(); g != nullptr; g = g->next) {
            WriteGroupPath(*g);
        }
    }
    CloseGroup();
}

// Draws a component as line work in three stroke groups, so later groups lie over earlier ones.
// The widths 1 and 2 are pixels handed over directly, not scaled from board units.
void SVG_WRITER::WriteComponents(const REGION& region, const std::string& colour) {
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        const auto& record = static_cast<const COMPONENT_RECORD&>(*e);
        const COMPONENT_PACKAGE* package =
            record.component ? ElementGeometryService().GetComponentPackage(*record.component)
                             : nullptr;
        // A record without a component, or whose component has no package, leaves no trace in the
        // image.
        if (package == nullptr) {
            continue;
        }
        OpenStrokeGroup(colour, 1);
        for (const lPOLYGROUP* g = package->placedOutline; g != nullptr; g = g->next) {
            lPOLYGROUP copy(*g);
            copy.next = nullptr;
            OrientPolyGroup(&copy, 0);
            WriteGroupPath(copy);
        }
        CloseGroup();
        OpenStrokeGroup(colour, 2);
        for (const END_PTS& edge : package->outlineEdges) {
            WriteLine(edge.start, edge.end);
        }
        CloseGroup();
        OpenStrokeGroup(colour, 1);
        for (const lPOLYGROUP* detail : package->detailOutlines) {
            for (const lPOLYGROUP* g = detail; g != nullptr; g = g->next) {
                // Written without orienting: the group is stroked with a transparent fill, so the
                // direction of an outline does not show.
                WriteGroupPath(*g);
            }
        }
        CloseGroup();
    }
}

} // namespace kv
