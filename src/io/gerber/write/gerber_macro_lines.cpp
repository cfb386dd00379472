/*
 * Turns shapes and primitive records into the text lines of Gerber aperture macros. MACRO_LINES
 * appends to one list in drawing order, and order matters because a later line with exposure 0
 * clears what earlier ones painted. Primitive reads a record and hands it to the circle, line,
 * ring, arc or outline writers; polygons first have their holes cut in and are split when they
 * have too many vertices. ListMacroLines builds a few standard shapes from lines and circles about
 * the origin. Lengths stay in database units until the length function given to the constructor
 * turns them into text.
 */
#include "io/gerber/write/gerber_macro_lines.hpp"

#include "board/dcodes/shape_primitives.hpp"
#include "foundation/text/format.hpp"
#include "geometry/arcs/arc_segments.hpp"
#include "geometry/polygon/band_split.hpp"
#include "geometry/polygon/hole_cutting.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/gerber/write/gerber_aperture_writer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace kv {

namespace {

// Common readers refuse longer outlines: one keeps at most 102 parameters of
// a primitive, which are 48 vertices.
constexpr std::size_t kOutlineVertexLimit = 48;
// Each level about halves the height of a piece, so this bounds the recursion when the pieces
// still have too many vertices.
constexpr int kOutlineSplitDepth = 16;
// Bands overlap by 5 units on either side.
constexpr std::int64_t kLeastBandHeight = 20;

// Both ends turned about the origin.
END_PTS Turned(END_PTS segment, double degrees) {
    RotateSegmentDegrees(segment, degrees);
    return segment;
}

// Goes through the same turn and rounding as a line's ends, so a circle placed here sits exactly
// on an end turned from the same point.
lPOINT TurnedPoint(lPOINT p, double degrees) {
    return Turned({p, p}, degrees).start;
}

// A closed outline, arcs as chords, its first point repeated at the end.
std::vector<lPOINT> ChordedOutline(const lPOLY& poly) {
    std::vector<lPOINT> points;
    VERTEX_ITER it{0, &poly, -1};
    while (it.Step()) {
        lPOLY_EDGE edge = it.Edge();
        if (edge.IsArc()) {
            edge.MakeAbsolute();
        }
        // Only the first edge adds its start; each later edge begins where the one before it
        // ended, so adding its start too would double the vertex.
        if (points.empty()) {
            points.push_back(edge.start);
        }
        if (edge.IsArc()) {
            SegmentArc(edge.start, edge.end, edge.centre, (edge.flags & EF_CCW) != 0, 1.0, points);
        } else {
            points.push_back(edge.end);
        }
    }
    if (!points.empty() && points.back() != points.front()) {
        points.push_back(points.front());
    }
    return points;
}

struct CIRCLE_OUTLINE {
    lPOINT centre;
    std::int32_t diameter = 0;
};

// The circle an outline of arcs about one centre, of one radius, runs round.
std::optional<CIRCLE_OUTLINE> OutlineCircle(const lPOLY& poly) {
    std::optional<CIRCLE_OUTLINE> circle;
    VERTEX_ITER it{0, &poly, -1};
    while (it.Step()) {
        lPOLY_EDGE edge = it.Edge();
        if (!edge.IsArc()) {
            return std::nullopt;
        }
        edge.MakeAbsolute();
        // The diameter is measured from the start of each arc to its centre, after the edge is
        // made absolute so that both are in the same coordinates.
        const auto diameter = static_cast<std::int32_t>(
            std::lround(2 * std::hypot(static_cast<double>(edge.start.x) - edge.centre.x,
                                       static_cast<double>(edge.start.y) - edge.centre.y)));
        // The first arc sets the circle and the others must match it: the same centre exactly, the
        // diameter within 2 units to allow for rounded coordinates. One straight edge rules a
        // circle out, and an empty outline gives none.
        if (!circle) {
            circle = CIRCLE_OUTLINE{edge.centre, diameter};
        } else if (edge.centre != circle->centre || std::abs(diameter - circle->diameter) > 2) {
            return std::nullopt;
        }
    }
    return circle;
}

} // namespace

void RotateSegmentDegrees(END_PTS& segment, double degrees) {
    if (degrees == 0) {
        return;
    }
    const double radians = degrees * 0.017453292519943295;
    segment.start.RotateRadians(radians);
    segment.end.RotateRadians(radians);
}

void MACRO_LINES::Circle(int exposure, std::int32_t diameter, lPOINT centre) {
    lines.push_back(FormatString("1,%d,%s,%s,%s", exposure, length_(diameter), length_(centre.x),
                                 length_(centre.y)));
}

// The rotation is written as 0.0, so a turned line must come with its ends already turned. The
// line ends square at its two points; a caller that wants round ends adds circles there.
void MACRO_LINES::Line(int exposure, std::int32_t width, END_PTS s) {
    lines.push_back(FormatString("20,%d,%s,%s,%s,%s,%s,0.0", exposure, length_(width),
                                 length_(s.start.x), length_(s.start.y), length_(s.end.x),
                                 length_(s.end.y)));
}

void MACRO_LINES::CentreRect(int exposure, double width, double height, DPOINT centre) {
    lines.push_back(FormatString("21,%d,%s,%s,%s,%s,0.0", exposure, length_(width), length_(height),
                                 length_(centre.x), length_(centre.y)));
}

void MACRO_LINES::Ring(int exposure, std::int32_t outer, std::int32_t inner, lPOINT centre) {
    if (exposure == 0) {
        Circle(0, outer, centre);
        Circle(1, inner, centre);
        return;
    }
    // The moire takes the outer diameter and the ring's thickness, not the inner diameter: outer
    // 120 and inner 80 give a thickness of 20. The gap is 0, the ring count 1 and the cross hair
    // has no size.
    lines.push_back(FormatString("6,%s,%s,%s,%s,0,1,0,0,0.0", length_(centre.x), length_(centre.y),
                                 length_(outer), length_((outer - inner) / 2.0)));
}

// Some readers leave out a clear vector line that runs along an axis; as a
// centre line it is the same area.
void MACRO_LINES::FlatLine(int exposure, std::int32_t width, END_PTS s) {
    const double dx = std::abs(static_cast<double>(s.end.x) - s.start.x);
    const double dy = std::abs(static_cast<double>(s.end.y) - s.start.y);
    if (exposure != 0 || (dx != 0 && dy != 0)) {
        Line(exposure, width, s);
        return;
    }
    // The length becomes the rectangle's side along the axis and the line width the other side. A
    // line of width 10 from (0,0) to (100,0) becomes 100 by 10 about (50,0). The middle is kept in
    // doubles because it can fall on half a unit.
    const DPOINT middle{(static_cast<double>(s.start.x) + s.end.x) / 2,
                        (static_cast<double>(s.start.y) + s.end.y) / 2};
    CentreRect(exposure, dy == 0 ? dx : width, dy == 0 ? width : dy, middle);
}

void MACRO_LINES::Outline(int exposure, const lPOLY& poly) {
    // Tested before anything is chorded, so a round outline stays one exact circle instead of a
    // many-sided polygon.
    if (const std::optional<CIRCLE_OUTLINE> circle = OutlineCircle(poly)) {
        Circle(exposure, circle->diameter, circle->centre);
        return;
    }
    OutlinePieces(exposure, poly, 0);
}

// An outline over the limit is cut into bands, each half as high, until every
// piece is within it; the pieces overlap a little, which paints or clears
// the same area.
void MACRO_LINES::OutlinePieces(int exposure, const lPOLY& poly, int depth) {
    const std::vector<lPOINT> points = ChordedOutline(poly);
    // The first point is repeated at the end, so a triangle has four entries; fewer enclose no
    // area.
    if (points.size() < 4) {
        return;
    }
    // With 48 vertices the line holds exposure, count, 49 points and rotation, 101 parameters in
    // all; one more vertex makes 103, over the 102 that such readers keep.
    if (points.size() - 1 > kOutlineVertexLimit && depth < kOutlineSplitDepth) {
        GroupListPtr whole;
        AssignPolyGroupListFromPoly(whole, poly);
        const lRECT box = PolyGroupListBBox(whole.get());
        // The added unit lets two bands reach the top of an odd height: 1001 gives 501, and twice
        // that covers it. A box 38 units high gives 20 and is not split any more.
        const std::int64_t height = (std::int64_t{box.maxy} - box.miny) / 2 + 1;
        GroupListPtr pieces;
        if (height > kLeastBandHeight &&
            SplitGroupAtBands({box.miny, static_cast<std::uint32_t>(height)}, *whole, pieces) &&
            pieces != nullptr) {
            for (const lPOLYGROUP* g = pieces.get(); g != nullptr; g = g->next) {
                if (g->polys != nullptr) {
                    OutlinePieces(exposure, *g->polys, depth + 1);
                }
            }
            return;
        }
    }
    // Also reached when an outline over the limit can't be split further; it is then written whole
    // rather than lost. The count leaves out the repeated closing point, so a square writes 4
    // followed by five points.
    std::string line = FormatString("4,%d,%d", exposure, static_cast<int>(points.size() - 1));
    for (const lPOINT& p : points) {
        line += ",\r\n" + length_(p.x) + "," + length_(p.y);
    }
    lines.push_back(line + ",0.0");
}

// Byte 0 decides between painting and clearing, byte 1 the kind, and the fields after them lie at
// byte offsets that differ by kind. The record must be long enough for its kind, as no length is
// checked here. An unknown kind adds no line.
void MACRO_LINES::Primitive(std::span<const std::uint8_t> p, bool first) {
    const int exposure = p[0] == kPrimScratch ? 0 : 1;
    switch (p[1]) {
    case kPrimCircle:
        Circle(exposure, PrimitiveWord(p, 4), PrimitivePoint(p, 8));
        break;
    case kPrimRect: {
        const lPOINT centre = PrimitivePoint(p, 12);
        CentreRect(exposure, PrimitiveWord(p, 4), PrimitiveWord(p, 8),
                   {static_cast<double>(centre.x), static_cast<double>(centre.y)});
        break;
    }
    case kPrimFlatLine:
        FlatLine(exposure, PrimitiveWord(p, 4), {PrimitivePoint(p, 8), PrimitivePoint(p, 16)});
        break;
    case kPrimRoundLine: {
        const std::int32_t width = PrimitiveWord(p, 4);
        const END_PTS s{PrimitivePoint(p, 8), PrimitivePoint(p, 16)};
        // A macro line that begins with 0 is a comment and draws nothing; the area comes from the
        // two circles and the line after it.
        lines.push_back(FormatString("0---KQZenv:120,%d,%s,%s,%s,%s,%s,0.0", exposure,
                                     length_(width), length_(s.start.x), length_(s.start.y),
                                     length_(s.end.x), length_(s.end.y)));
        Circle(exposure, width, s.start);
        Circle(exposure, width, s.end);
        Line(exposure, width, s);
        break;
    }
    case kPrimRing:
        Ring(exposure, PrimitiveWord(p, 4), PrimitiveWord(p, 8), PrimitivePoint(p, 12));
        break;
    case kPrimArcLine:
    case kPrimArcLineAlt:
        Arc(p, exposure, first);
        break;
    case kPrimPolygon:
    case kPrimPolygonAlt:
    case kPrimPolyList: {
        GroupListPtr area = PrimitiveToPolyGroup(p);
        if (area == nullptr) {
            break;
        }
        // Only one contour of each group is written below, so holes must become part of the
        // outline before that or they would be filled.
        CutInHoles(area, HoleCutWidth());
        for (const lPOLYGROUP* g = area.get(); g != nullptr; g = g->next) {
            if (g->polys != nullptr) {
                Outline(exposure, *g->polys);
            }
        }
        break;
    }
    default:
        break;
    }
}

// The stored arc runs clockwise, its ends relative to its centre.
void MACRO_LINES::Arc(std::span<const std::uint8_t> p, int exposure, bool first) {
    const std::int32_t width = PrimitiveWord(p, 4);
    const lPOINT centre = PrimitivePoint(p, 24);
    const lPOINT start = centre + PrimitivePoint(p, 8);
    const lPOINT end = centre + PrimitivePoint(p, 16);
    const std::int32_t radius = std::abs(PrimitiveWord(p, 32));
    // All bits of the mask must be set for the flag to count; equal ends also mean a full circle.
    const bool full = (p[36] & kFullCircleMask) == kFullCircleMask || start == end;
    if (full && first) {
        // The stroke lies half on each side of the radius: radius 50 and width 10 give diameters
        // 110 and 90. A stroke wider than the circle would make the inner one negative, so it
        // stops at 0.
        Ring(exposure, 2 * radius + width, std::max(0, 2 * radius - width), centre);
        return;
    }
    std::vector<lPOINT> points{start};
    SegmentArc(start, end, centre, false, 1.0, points);
    // Each chord is a square-ended line, which leaves a wedge open on the outer side where two
    // chords meet; a circle of the stroke width fills it. Four points give three lines and two
    // circles, so the ends of the arc stay square.
    for (std::size_t i = 1; i < points.size(); ++i) {
        Line(exposure, width, {points[i - 1], points[i]});
        if (i + 1 < points.size()) {
            Circle(exposure, width, points[i]);
        }
    }
    // This kind has round ends, which the loop leaves out; a full circle has no ends to round.
    if (p[1] == kPrimArcLineAlt && !full) {
        Circle(exposure, width, start);
        Circle(exposure, width, end);
    }
}

std::vector<std::string> ListMacroLines(const DC_SHAPE& shape,
                                        std::function<std::string(double)> length) {
    MACRO_LINES macro(std::move(length));
    const std::int32_t x = shape.x;
    const std::int32_t y = shape.y;
    const double turn = shape.rotation;
    switch (shape.kind) {
    case kShapeRoundRect: {
        const auto r = static_cast<std::int32_t>(shape.data);
        // Two crossing bars leave out just the corner squares, which the circles fill. With x 100,
        // y 60 and r 10 the bars are 100 by 40 and 80 by 60, and the circles of diameter 20 sit at
        // (±40, ±20).
        macro.Line(1, y - 2 * r, Turned({{-x / 2, 0}, {x / 2, 0}}, turn));
        macro.Line(1, x - 2 * r, Turned({{0, -y / 2}, {0, y / 2}}, turn));
        const std::int32_t cx = x / 2 - r;
        const std::int32_t cy = y / 2 - r;
        for (const lPOINT corner :
             {lPOINT{-cx, -cy}, lPOINT{cx, -cy}, lPOINT{cx, cy}, lPOINT{-cx, cy}}) {
            macro.Circle(1, 2 * r, TurnedPoint(corner, turn));
        }
        break;
    }
    case kShapeBullet:
        // Flat at the left, round at the right. With x 100 and y 40 the line runs from -50 to 30
        // and the circle about 30 reaches 50.
        macro.Line(1, y, Turned({{-x / 2, 0}, {(x - y) / 2, 0}}, turn));
        macro.Circle(1, y, TurnedPoint({(x - y) / 2, 0}, turn));
        break;
    case kShapeRect:
        macro.Line(1, y, Turned({{-x / 2, 0}, {x / 2, 0}}, turn));
        break;
    // Every other kind is drawn as an obround, so the caller must pass only kinds that suit it.
    // With x 100 and y 40 the ends lie at -30 and 30 and the circles reach -50 and 50; this needs
    // x to be no less than y.
    default: {
        const END_PTS s = Turned({{-(x - y) / 2, 0}, {(x - y) / 2, 0}}, turn);
        macro.Line(1, y, s);
        macro.Circle(1, y, s.start);
        macro.Circle(1, y, s.end);
        break;
    }
    }
    return macro.lines;
}

} // namespace kv
