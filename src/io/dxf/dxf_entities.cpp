/*
 * Turns board elements into DXF entities through dxflib. WriteDxfRegion picks the entity form by
 * the REGION's kind and passes the work to helpers for polylines, hatches, texts and repeated
 * copies, while WriteDxfDCodeBlock draws an aperture once about the origin for flashes to insert.
 * Coordinates stay in database units until DxfVertex, or the matching conversions for hatches and
 * texts, add the context's step offset and divide by the units factor. Layer name and offset come
 * from the shared context, so the caller sets both before writing a REGION.
 */
#include "io/dxf/dxf_entities.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/store/board_storage.hpp"
#include "convert/draw_chaining.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "io/dxf/dxf_export.hpp"

#include <cmath>
#include <dxflib/dl_dxf.h>
#include <dxflib/dl_writer_ascii.h>
#include <numbers>
#include <string>
#include <vector>

namespace kv {

namespace {

// A polyline vertex, already in output units. The bulge belongs to the edge that starts here: the
// tangent of a quarter of the arc's angle, positive for counter-clockwise, 0 for a straight edge
// and 1 for a half circle.
struct DXF_VERTEX_OUT {
    double x = 0;
    double y = 0;
    double bulge = 0;
};

// Colour 256 and the BYLAYER linetype leave both to the layer table entry, so the entity is tied
// to its layer by context.layerName alone, which must match a name written in the LAYER table.
DL_Attributes DxfAttributes(const DXF_EXPORT_CONTEXT& context) {
    DL_Attributes attributes(context.layerName, 256, -1, 0, "BYLAYER");
    attributes.setLinetypeScale(1.0);
    return attributes;
}

// An LWPOLYLINE: its count, then its constant width, then the vertices.
void WriteDxfPolyline(DXF_EXPORT_CONTEXT& context, const std::vector<DXF_VERTEX_OUT>& vertices,
                      bool closed, double width) {
    context.dxf.writePolyline(
        context.writer, DL_PolylineData(static_cast<int>(vertices.size()), 0, 0, closed ? 1 : 0),
        DxfAttributes(context));
    // Group 43 is the constant width of the whole LWPOLYLINE. Unlike the vertices, which DxfVertex
    // converts, the width must arrive here in output units.
    context.writer.dxfReal(43, width);
    for (const DXF_VERTEX_OUT& v : vertices) {
        context.dxf.writeVertex(context.writer, DL_VertexData(v.x, v.y, 0.0, v.bulge));
    }
    context.dxf.writePolylineEnd(context.writer);
}

// The offset is added before the division because it is in database units too: x 1000 with offset
// 500 and a factor of 100 gives 15. The sum is made in doubles, so it cannot overflow a 32-bit
// coordinate.
DXF_VERTEX_OUT DxfVertex(const DXF_EXPORT_CONTEXT& context, double x, double y, double bulge) {
    return {context.Out(x + context.stepOffset.x), context.Out(y + context.stepOffset.y), bulge};
}

// Takes a point relative to the arc's centre and gives radians from -pi to pi, counter-clockwise
// from the x axis.
double DxfAngleOf(lPOINT relative) {
    return std::atan2(static_cast<double>(relative.y), static_cast<double>(relative.x));
}

// The turn from the first angle to the second, clockwise, in (0, 2 pi].
double DxfClockwiseSweep(double from, double to) {
    const double twoPi = 2 * std::numbers::pi;
    // From 0 to pi/2 the remainder is -pi/2, which becomes 3 pi/2: the long way round, as the turn
    // is clockwise. Equal angles give a full turn, not 0.
    double sweep = std::fmod(from - to, twoPi);
    if (sweep <= 0) {
        sweep += twoPi;
    }
    return sweep;
}

// A pad of diameter d with a hole h as a ring of polyline width about a
// circle, which covers exactly the annulus from h/2 to d/2.
void WriteDxfRoundPad(DXF_EXPORT_CONTEXT& context, std::int32_t x, std::int32_t y, std::int32_t d,
                      std::int32_t h) {
    // For d = 100 and h = 40 the ring is 30 wide about radius 50 - 15 = 35, covering 20 to 50.
    // With no hole the ring is 50 wide about radius 25, so its inner edge shrinks to the centre
    // and the pad is solid.
    const std::int32_t ring = h != 0 ? (d - h) / 2 : d / 2;
    const std::int32_t r = d / 2 - ring / 2;
    // Two opposite vertices with bulge 1 are two counter-clockwise half circles; the closed flag
    // makes the second one lead back to the first vertex.
    WriteDxfPolyline(context,
                     {DxfVertex(context, static_cast<double>(x) + r, y, 1.0),
                      DxfVertex(context, static_cast<double>(x) - r, y, 1.0)},
                     true, context.Out(ring));
}

void WriteDxfStraightTrace(DXF_EXPORT_CONTEXT& context, const END_PTS& segment, double width) {
    WriteDxfPolyline(context,
                     {DxfVertex(context, segment.start.x, segment.start.y, 0.0),
                      DxfVertex(context, segment.end.x, segment.end.y, 0.0)},
                     false, width);
}

// The stored arc runs clockwise from start to end: the polyline runs back
// from the end, counter-clockwise, with a positive bulge.
void WriteDxfArcTrace(DXF_EXPORT_CONTEXT& context, const lARC& arc, double width) {
    const double cx = arc.centre.x;
    const double cy = arc.centre.y;
    // A full circle has no chord for a single bulge to work on, so it goes out as two open half
    // circles, counter-clockwise from the right and then from the left. Their last vertices start
    // no edge and carry bulge 0.
    if (arc.mask == kFullCircleMask || arc.start == arc.end) {
        const double r = arc.radius;
        WriteDxfPolyline(context,
                         {DxfVertex(context, cx + r, cy, 1.0), DxfVertex(context, cx - r, cy, 0.0)},
                         false, width);
        WriteDxfPolyline(context,
                         {DxfVertex(context, cx - r, cy, 1.0), DxfVertex(context, cx + r, cy, 0.0)},
                         false, width);
        return;
    }
    // Start and end are relative to the centre. From (0, 100) to (100, 0) the clockwise turn is
    // pi/2, so the bulge is tan(pi/8), about 0.414, on a polyline that runs from (100, 0) back to
    // (0, 100).
    const double bulge =
        std::tan(DxfClockwiseSweep(DxfAngleOf(arc.start), DxfAngleOf(arc.end)) / 4);
    WriteDxfPolyline(context,
                     {DxfVertex(context, cx + arc.end.x, cy + arc.end.y, bulge),
                      DxfVertex(context, cx + arc.start.x, cy + arc.start.y, 0.0)},
                     false, width);
}

// The vertices of a polygon's edges, each at its edge's start; a full-circle
// edge as two half circles, since it has no chord. With mergeArcs, pieces of
// one arc in a row are one edge.
std::vector<DXF_VERTEX_OUT> DxfPolygonVertices(const DXF_EXPORT_CONTEXT& context, const lPOLY& poly,
                                               bool mergeArcs) {
    std::vector<DXF_VERTEX_OUT> vertices;
    std::int32_t index = 0;
    do {
        // Either call moves index to the next edge, and the walk ends when it wraps to 0. A
        // continue below still reaches that test, since in a do loop it jumps to the condition.
        const lPOLY_EDGE edge = mergeArcs ? poly.GetEdgeMergedAndAdvance(index)
                                          : poly.GetEdgeUnnormalizedAndAdvance(index);
        const lPOINT start = edge.StartPoint();
        if (!edge.IsArc()) {
            vertices.push_back(DxfVertex(context, start.x, start.y, 0.0));
            continue;
        }
        const bool ccw = (edge.flags & EF_CCW) != 0;
        const double sense = ccw ? 1.0 : -1.0;
        const lPOINT end = edge.EndPoint();
        if (start == end) {
            // The start mirrored through the centre: centre (50, 0) and start (100, 0) give (0,
            // 0). The two half circles then meet at the start again, where the next edge begins.
            const lPOINT opposite{2 * edge.centre.x - start.x, 2 * edge.centre.y - start.y};
            vertices.push_back(DxfVertex(context, start.x, start.y, sense));
            vertices.push_back(DxfVertex(context, opposite.x, opposite.y, sense));
            continue;
        }
        const double a1 = DxfAngleOf(start - edge.centre);
        const double a2 = DxfAngleOf(end - edge.centre);
        // A counter-clockwise turn from start to end equals the clockwise turn from end to start,
        // so swapping the angles lets one function serve both directions. The sign is put back by
        // sense.
        const double sweep = ccw ? DxfClockwiseSweep(a2, a1) : DxfClockwiseSweep(a1, a2);
        vertices.push_back(DxfVertex(context, start.x, start.y, sense * std::tan(sweep / 4)));
    } while (index != 0);
    return vertices;
}

void WriteDxfPolygonOutline(DXF_EXPORT_CONTEXT& context, const lPOLY& poly) {
    std::vector<DXF_VERTEX_OUT> vertices = DxfPolygonVertices(context, poly, false);
    // An open polygon is the path through all its points: its last vertex
    // starts no edge.
    if (poly.IsOpen() && !vertices.empty()) {
        vertices.back().bulge = 0;
    }
    WriteDxfPolyline(context, vertices, !poly.IsOpen(), 0.0);
}

// One boundary edge of a hatch loop, in output units: a line, or an arc
// with its angles in radians (negated for a clockwise one).
struct DXF_HATCH_EDGE {
    bool arc = false;
    // The start of a line, but the centre of an arc.
    double x1 = 0;
    double y1 = 0;
    // The end of a line; an arc leaves these at 0 and uses the radius and angles instead.
    double x2 = 0;
    double y2 = 0;
    double radius = 0;
    double angle1 = 0;
    double angle2 = 0;
    bool ccw = true;
};

// The boundary edges of one hatch loop, closed whether or not the polygon is.
std::vector<DXF_HATCH_EDGE> DxfHatchEdges(const DXF_EXPORT_CONTEXT& context, const lPOLY& poly) {
    std::vector<DXF_HATCH_EDGE> edges;
    const auto x = [&](double v) { return context.Out(v + context.stepOffset.x); };
    const auto y = [&](double v) { return context.Out(v + context.stepOffset.y); };
    std::int32_t index = 0;
    do {
        const lPOLY_EDGE edge = poly.GetEdgeUnnormalized(index);
        index = poly.NextVertex(index);
        const lPOINT start = edge.StartPoint();
        const lPOINT end = edge.EndPoint();
        if (!edge.IsArc()) {
            // An edge without length adds nothing to the boundary and is dropped, so a loop can
            // have fewer edges than its polygon has vertices.
            if (!(start == end)) {
                edges.push_back(
                    {.x1 = x(start.x), .y1 = y(start.y), .x2 = x(end.x), .y2 = y(end.y)});
            }
            continue;
        }
        const bool ccw = (edge.flags & EF_CCW) != 0;
        const double sense = ccw ? 1.0 : -1.0;
        const double a1 = DxfAngleOf(start - edge.centre);
        // With equal ends both angles would be the same and the arc would have no sweep, so a full
        // turn is added in the edge's own direction. A clockwise circle from angle 0 ends at -2
        // pi, and the negation below writes it as 0 to 2 pi.
        const double a2 =
            start == end ? a1 + sense * 2 * std::numbers::pi : DxfAngleOf(end - edge.centre);
        edges.push_back({.arc = true,
                         .x1 = x(edge.centre.x),
                         .y1 = y(edge.centre.y),
                         .radius = context.Out(edge.radius),
                         .angle1 = sense * a1,
                         .angle2 = sense * a2,
                         .ccw = ccw});
    } while (index != 0);
    return edges;
}

// The number of arguments selects dxflib's constructor: six make an arc edge, four a line edge.
void WriteDxfHatchEdge(DXF_EXPORT_CONTEXT& context, const DXF_HATCH_EDGE& e) {
    if (e.arc) {
        context.dxf.writeHatchEdge(
            context.writer, DL_HatchEdgeData(e.x1, e.y1, e.radius, e.angle1, e.angle2, e.ccw));
    } else {
        context.dxf.writeHatchEdge(context.writer, DL_HatchEdgeData(e.x1, e.y1, e.x2, e.y2));
    }
}

void WriteDxfText(DXF_EXPORT_CONTEXT& context, const TEXT_BLOCK_NODE& text) {
    const double h = context.Out(text.form.height);
    const double x = context.Out(static_cast<double>(text.origin.x) + context.stepOffset.x);
    const double y = context.Out(static_cast<double>(text.origin.y) + context.stepOffset.y);
    // The stored angle is in degrees; the factor is pi/180, because dxflib takes radians.
    const double angle = text.form.angle * 0.017453292519943295;
    // TEXT holds a single line, so a text with a carriage return becomes MTEXT, where \P marks a
    // new line: AB, a CR LF pair and CD turn into AB\PCD. A carriage return without a line feed is
    // copied as it stands.
    if (text.text.find('\r') != std::string::npos) {
        std::string lines;
        for (std::size_t i = 0; i < text.text.size(); ++i) {
            if (text.text.compare(i, 2, "\r\n") == 0) {
                lines += "\\P";
                // Steps over the line feed, which would otherwise be copied after the \P.
                ++i;
            } else {
                lines += text.text[i];
            }
        }
        // The attachment point 1 is the top left corner, whereas the TEXT below stands on its
        // baseline. Raising y by one text height keeps an unturned first line at the same place in
        // both forms.
        context.dxf.writeMText(
            context.writer,
            DL_MTextData(x, y + h, 0, 1, 0, 0, h, 0, 1, 1, 1, 0.9, lines, "Standard", angle),
            DxfAttributes(context));
        return;
    }
    // The width factor of TEXT is relative to the height: width 60 at height 100 gives 0.6. When
    // either is 0 the font's own proportion, 1.0, is kept, which also avoids dividing by zero.
    const double factor = text.form.width != 0 && text.form.height != 0
                              ? static_cast<double>(text.form.width) / text.form.height
                              : 1.0;
    context.dxf.writeText(
        context.writer,
        DL_TextData(x, y, 0, 0, 0, 0, h, factor, 0, 0, 0, text.text, "Standard", angle),
        DxfAttributes(context));
}

// The draw width in database units, taken from the aperture's x size. A polygon aperture has no
// single width and gives 0, as does a negative size; a width of 0 also turns off the end pads in
// the callers.
std::int32_t DxfRegionWidth(const REGION& region) {
    const DC_SHAPE& shape = BoardDCodes().Record(region.dcode).shape;
    return shape.VisibleKind() == kShapePolygon ? 0 : std::max(shape.x, 0);
}

// The draws of one REGION joined end to end, each path one polyline of the
// REGION's width; an open path gets pads at its free ends.
void WriteDxfChainedDraws(DXF_EXPORT_CONTEXT& context, const REGION& region, std::int32_t width) {
    // The chainer only reads the records it is handed.
    auto* draws = const_cast<REGION*>(&region);
    // The chainer works on pairs of a REGION and one of its records, so each draw is listed with
    // its owner.
    CListE<DBP> elements;
    for (ELEMENT_RECORD* e = draws->records; e != nullptr; e = e->next) {
        elements.AddTail(DBP{draws, e});
    }
    const bool pads = width != 0 && context.options.padsAtTraceEnds;
    ChainDrawsToPolygons(
        elements, true, false,
        [&](bool closed, const DBP&, const CListE<DBP>&, const lPOLY_COLLECTOR& collected) {
            lPOLY path = collected.Poly(!closed);
            path.Normalize(0, 0);
            // Merging turns the pieces of one arc into a single bulge, so the polyline has no
            // needless vertices along it.
            std::vector<DXF_VERTEX_OUT> vertices = DxfPolygonVertices(context, path, true);
            if (!closed && !vertices.empty()) {
                // The last vertex of an open path would start the edge back to the beginning,
                // which is not drawn.
                vertices.back().bulge = 0;
            }
            WriteDxfPolyline(context, vertices, closed, context.Out(width));
            // A closed path has no free ends. The count is tested before the first and last points
            // are read, as an empty path has neither.
            if (!closed && pads && path.count > 0) {
                const lPOINT first = path.PointOf(0);
                const lPOINT last = path.PointOf(path.LastVertex());
                WriteDxfRoundPad(context, first.x, first.y, width, 0);
                WriteDxfRoundPad(context, last.x, last.y, width, 0);
            }
            return true;
        });
}

void WriteDxfStepRepeat(DXF_EXPORT_CONTEXT& context, const SR_NODE& block, bool topLevel) {
    if (topLevel) {
        // One insert stands for the whole array. It sits at 0, 0 because the block's contents keep
        // their board coordinates. The lookup throws for a node without a name, so
        // CollectDxfBlocks must have seen it first.
        context.dxf.writeInsert(context.writer,
                                DL_InsertData(context.arrayBlocks.at(&block), 0, 0, 0, 1, 1, 1, 0,
                                              block.xCount, block.yCount, context.Out(block.xStep),
                                              context.Out(block.yStep)),
                                DxfAttributes(context));
        return;
    }
    // Offsets add up through nested blocks. With a base x of 1000, three columns and a step of
    // 500, the copies stand at 2000, 1500 and 1000; a block nested inside takes each of these as
    // its own base.
    const lPOINT base = context.stepOffset;
    for (std::int32_t i = block.xCount - 1; i >= 0; --i) {
        for (std::int32_t j = block.yCount - 1; j >= 0; --j) {
            context.stepOffset = {base.x + i * block.xStep, base.y + j * block.yStep};
            for (const REGION* r = block.chain; r != nullptr; r = r->next) {
                WriteDxfRegion(context, *r, false);
            }
        }
    }
    // Without this, whatever follows the block would be shifted by the offset of its last copy.
    context.stepOffset = base;
}

} // namespace

// Writes one REGION with the layer name and offset held in the context. topLevel matters for
// step-and-repeat only: it chooses between the arrayed insert, which needs a named block, and
// writing out the copies.
void WriteDxfRegion(DXF_EXPORT_CONTEXT& context, const REGION& region, bool topLevel) {
    const DXF_EXPORT_OPTIONS& options = context.options;
    // Other kinds skip the aperture lookup and keep 0. The width stays in database units for the
    // round pads, which convert it themselves, while widthOut is for the polylines.
    const std::int32_t width =
        region.kind == kStraight || region.kind == kArc ? DxfRegionWidth(region) : 0;
    const double widthOut = context.Out(width);
    const bool pads = width != 0 && options.padsAtTraceEnds;
    // Copies of a nested step-and-repeat are written draw by draw.
    if ((region.kind == kStraight || region.kind == kArc) && options.chainTraces &&
        context.stepOffset == lPOINT{0, 0}) {
        // The test is on the offset alone, so a copy that stands at 0, 0 is chained as well.
        WriteDxfChainedDraws(context, region, width);
        return;
    }
    switch (region.kind) {
    case kFlash: {
        // The name uses the D-code's number, not the REGION's table index, and must be built as in
        // WriteDxfDCodeBlock for the insert to find its block.
        const std::string block = "D" + std::to_string(BoardDCodes().Record(region.dcode).number);
        for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
            const lPOINT p = static_cast<const FLASH_RECORD*>(e)->point;
            const DXF_VERTEX_OUT at = DxfVertex(context, p.x, p.y, 0);
            context.dxf.writeInsert(context.writer,
                                    DL_InsertData(block, at.x, at.y, 0, 1, 1, 1, 0, 1, 1, 0, 0),
                                    DxfAttributes(context));
        }
        break;
    }
    case kStraight:
        for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
            const END_PTS& s = static_cast<const STRAIGHT_RECORD*>(e)->segment;
            WriteDxfStraightTrace(context, s, widthOut);
            // Unchained draws each get pads at both ends, so two draws that meet put two pads on
            // the shared point.
            if (pads) {
                WriteDxfRoundPad(context, s.start.x, s.start.y, width, 0);
                WriteDxfRoundPad(context, s.end.x, s.end.y, width, 0);
            }
        }
        break;
    case kArc:
        for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
            const lARC& arc = static_cast<const ARC_RECORD*>(e)->arc;
            WriteDxfArcTrace(context, arc, widthOut);
            // A full circle has no ends to round off.
            if (pads && arc.mask != kFullCircleMask && !(arc.start == arc.end)) {
                WriteDxfRoundPad(context, arc.centre.x + arc.start.x, arc.centre.y + arc.start.y,
                                 width, 0);
                WriteDxfRoundPad(context, arc.centre.x + arc.end.x, arc.centre.y + arc.end.y, width,
                                 0);
            }
        }
        break;
    case kRegionKind:
        for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
            WriteDxfPolyGroup(context, static_cast<const REGION_RECORD*>(e)->group,
                              options.outlinesOnly);
        }
        break;
    case kStepRepeat:
        WriteDxfStepRepeat(context, static_cast<const SR_NODE&>(*region.contents), topLevel);
        break;
    case kTextBlock:
        WriteDxfText(context, static_cast<const TEXT_BLOCK_NODE&>(*region.contents));
        break;
    default:
        // Routing paths are no drawing; components have no placed outline
        // until packages are installed.
        break;
    }
}

// Outlines go out one polyline per polygon. Hatched, the group's polygons share one HATCH, so that
// inner loops can cut holes from the outer one.
void WriteDxfPolyGroup(DXF_EXPORT_CONTEXT& context, const lPOLYGROUP& group, bool outlinesOnly) {
    if (outlinesOnly) {
        for (const lPOLY* p = group.polys; p != nullptr; p = p->next) {
            if (!lPOLY::IsDegenerate(p)) {
                WriteDxfPolygonOutline(context, *p);
            }
        }
        return;
    }
    // The loops are gathered first because the hatch header states their number, which is known
    // only after the degenerate polygons are left out.
    std::vector<std::vector<DXF_HATCH_EDGE>> loops;
    for (const lPOLY* p = group.polys; p != nullptr; p = p->next) {
        if (!lPOLY::IsDegenerate(p)) {
            loops.push_back(DxfHatchEdges(context, *p));
        }
    }
    if (loops.empty()) {
        return;
    }
    const DL_HatchData hatch(static_cast<int>(loops.size()), true, 1.0, 0.0, "");
    // The order is fixed by the format: hatch head, then for each loop its head, edges and tail,
    // then the hatch tail. The counts in the heads must equal what follows, or a reader loses its
    // place.
    context.dxf.writeHatch1(context.writer, hatch, DxfAttributes(context));
    for (const std::vector<DXF_HATCH_EDGE>& edges : loops) {
        const DL_HatchLoopData loop(static_cast<int>(edges.size()));
        context.dxf.writeHatchLoop1(context.writer, loop);
        for (const DXF_HATCH_EDGE& edge : edges) {
            WriteDxfHatchEdge(context, edge);
        }
        context.dxf.writeHatchLoop2(context.writer, loop);
    }
    context.dxf.writeHatch2(context.writer, hatch, DxfAttributes(context));
}

void WriteDxfPolyGroupList(DXF_EXPORT_CONTEXT& context, const lPOLYGROUP* list, bool outlinesOnly) {
    for (const lPOLYGROUP* g = list; g != nullptr; g = g->next) {
        WriteDxfPolyGroup(context, *g, outlinesOnly);
    }
}

void WriteDxfDCodeBlock(DXF_EXPORT_CONTEXT& context, std::int32_t number) {
    const std::string name = "D" + std::to_string(number);
    context.dxf.writeBlock(context.writer, DL_BlockData(name, 0, 0, 0, 0));
    const DIX_DESC* record = BoardDCodes().FindDCode(number);
    // A number missing from the table falls back to a default shape, so the block is still written
    // under its name.
    const DC_SHAPE shape = record != nullptr ? record->shape : DC_SHAPE{};
    const SHAPE_EXTENT extent = GetShapeExtent(shape, true);
    const std::int32_t hole = GetShapeHoleOrInner(shape);
    const std::uint8_t kind = shape.VisibleKind();
    // Upright boxes only: a box turned by another angle is no SOLID.
    const bool upright = std::fmod(shape.rotation, 90.0) == 0;
    // An aperture without size becomes a POINT, which keeps its flashes visible.
    if (extent.width == 0 && extent.height == 0) {
        context.dxf.writePoint(context.writer, DL_PointData(0, 0, 0), DxfAttributes(context));
    } else if (kind == kShapeRound) {
        // A CIRCLE is a bare outline without fill, used when the option asks for it and there is
        // no hole; otherwise the wide ring gives a filled pad.
        if (context.options.roundPadsAsCircle && hole == 0) {
            context.dxf.writeCircle(context.writer,
                                    DL_CircleData(0, 0, 0, context.Out(shape.x * 0.5)),
                                    DxfAttributes(context));
        } else {
            WriteDxfRoundPad(context, 0, 0, shape.x, hole);
        }
    } else if ((kind == kShapeSquare || kind == kShapeRect) && hole == 0 && upright) {
        const std::int32_t w = extent.width;
        const std::int32_t h = extent.height;
        const double x0 = context.Out(-(w / 2));
        const double y0 = context.Out(-(h / 2));
        // Adding the full size to the halved corner keeps odd sizes whole: a width of 5 runs from
        // -2 to 3.
        const double x1 = context.Out(-(w / 2) + w);
        const double y1 = context.Out(-(h / 2) + h);
        // A SOLID takes its third and fourth corners crosswise, so the upper left comes before the
        // upper right. In outline order the box would turn into a bow tie.
        context.dxf.writeSolid(context.writer,
                               DL_SolidData(x0, y0, 0, x1, y0, 0, x0, y1, 0, x1, y1, 0, 0),
                               DxfAttributes(context));
    } else {
        // A holed or turned box and every other shape: its polygons, holes
        // as further loops of their hatch.
        GroupListPtr polygons;
        ShapeToPolyGroups(polygons, shape, true);
        // Always hatched, whatever outlinesOnly says, since this is a pad's shape and not a drawn
        // region.
        WriteDxfPolyGroupList(context, polygons.get(), false);
    }
    context.dxf.writeEndBlock(context.writer, name);
}

} // namespace kv
