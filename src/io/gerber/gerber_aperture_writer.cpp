/*
 * Writes the aperture section of a Gerber file. WriteApertureList gathers the D-codes used on the
 * given layers into a set, which gives each number once and in ascending order, and has
 * WriteApertureDefinition write each one. Simple shapes become standard Gerber apertures; the
 * others go through WriteOutlineMacro, which turns each primitive into outline polygons. Length
 * converts all sizes by apertureFactor_, which WriteApertureDefinition sets before it builds any
 * text.
 */
#include "io/gerber/gerber_aperture_writer.hpp"

#include "board/aperture_shape.hpp"
#include "board/board_database.hpp"
#include "board/board_storage.hpp"
#include "board/custom_shapes.hpp"
#include "board/dcode_table.hpp"
#include "board/shape_primitives.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/format.hpp"
#include "geometry/arcs/arc_segments.hpp"
#include "geometry/polygon/hole_cutting.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/gerber/gerber_writer.hpp"
#include "job/text_channel.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace kv {

namespace {

// Adds the numbers of flashes, straights and arcs, and descends into blocks at any depth, since
// their contents need apertures too.
void CollectChainDCodes(const REGION* chain, std::set<std::int32_t>& used) {
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        if (r->kind == kFlash || r->kind == kStraight || r->kind == kArc) {
            used.insert(DCodeNumber(*r));
        } else if (IsBlockKind(r->kind) && r->contents != nullptr) {
            CollectChainDCodes(r->contents->chain, used);
        }
    }
}

void ForEachDCodeOfLayers(const std::vector<int>& layers, std::set<std::int32_t>& used) {
    for (int layer : layers) {
        for (const SUBLAYER* s =
                 Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)].first;
             s != nullptr; s = s->next) {
            CollectChainDCodes(s->chain, used);
        }
    }
}
} // namespace

// 0.00001 inch in database units.
std::int32_t HoleCutWidth() {
    // At least 1, so that a cut never has zero width. With a resolution factor of 10, an inch
    // database gives 0.00001 * 100000 = 1, a metric one 2.54, rounded to 3.
    const double perInch = ResolutionFactor() * 10000.0 * (MetricDatabase() ? 2.54 : 1.0);
    return std::max(1, static_cast<std::int32_t>(std::lround(0.00001 * perInch)));
}

std::string TrimmedNumber(double value, int decimals) {
    std::string text = FormatString("%.*f", decimals, value);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        // Stops one digit after the point: "2.5000" becomes "2.5" and "3.000" becomes "3.0". Text
        // without a point is left alone, so the zeros of a whole number stay.
        while (text.size() > point + 2 && text.back() == '0') {
            text.pop_back();
        }
    }
    return text;
}

// A REGION keeps the index of its D-code record.
std::int32_t DCodeNumber(const REGION& region) {
    return static_cast<std::int32_t>(BoardDCodes().Record(region.dcode).number);
}

void GERBER_WRITER::WriteApertureList(const std::vector<int>& layers) {
    std::set<std::int32_t> used;
    ForEachDCodeOfLayers(layers, used);
    bool needsRec = false;
    for (std::int32_t number : used) {
        const DC_SHAPE* shape = BoardDCodes().GetDCodeShape(number);
        needsRec = needsRec || (shape != nullptr && shape->VisibleKind() == kShapeDiamond);
    }
    // Gerber wants a macro defined before an aperture uses it. $1 and $2 are the width and height
    // of a rectangle centred on the origin, $3 its rotation.
    if (needsRec) {
        out_.OutputLine("%AMREC*");
        out_.OutputLine("21,1,$1,$2,0,0,$3*%");
    }
    if (format_.fillDCode != 0) {
        used.insert(format_.fillDCode);
    }
    for (std::int32_t number : used) {
        WriteApertureDefinition(number);
    }
}

// A database length as text in the file's unit. With a resolution factor of 1 in an inch database,
// 500 is 500 * 1 / 10000 = "0.05" in an inch file and 500 * 25.4 / 10000 = "1.27" in a metric one.
std::string GERBER_WRITER::Length(std::int32_t databaseLength) const {
    const bool metricFile = numbers_.Metric();
    const double perUnit = ResolutionFactor() * 10000.0;
    const double value = databaseLength * apertureFactor_ / perUnit;
    return TrimmedNumber(value, metricFile ? 5 : 6);
}

void GERBER_WRITER::WriteApertureDefinition(std::int32_t number) {
    const DC_SHAPE* found = BoardDCodes().GetDCodeShape(number);
    if (found == nullptr || found->VisibleKind() == kShapeEmpty ||
        found->VisibleKind() == kShapeUndefined) {
        return;
    }
    const bool metricDatabase = MetricDatabase();
    const bool metricFile = numbers_.Metric();
    apertureFactor_ =
        metricFile ? (metricDatabase ? 10.0 : 25.4) : (metricDatabase ? 1.0 / 2.54 : 1.0);
    // Worked on as a copy, so the changes below do not reach the board's D-code table.
    DC_SHAPE shape = *found;
    shape.kind = shape.VisibleKind();
    // A shape without a width becomes a circle of size zero, "C,0.0", whatever its kind was.
    if (shape.x == 0) {
        shape.kind = kShapeRound;
        shape.y = 0;
    }
    const std::string prefix = FormatString("%%ADD%d", number);
    std::string body;
    switch (shape.kind) {
    case kShapeRound:
        body = "C," + Length(shape.x) + (shape.y != 0 ? "X" + Length(shape.y) : "");
        break;
    case kShapeTool:
        body = "C," + Length(shape.x);
        break;
    case kShapePolygon:
        body = "C,0.0";
        break;
    case kShapeSquare:
        body = "R," + Length(shape.x) + "X" + Length(shape.x) +
               (shape.y != 0 ? "X" + Length(shape.y) : "");
        break;
    case kShapeRect:
        body = "R," + Length(shape.x) + "X" + Length(shape.y);
        break;
    case kShapeObround:
        body = "O," + Length(shape.x) + "X" + Length(shape.y);
        break;
    // A circle as wide as the shorter side; drawn over a length of |x - y|, as WriteObroundStroke
    // does, it covers the whole obround.
    case kShapeObroundX:
        body = "C," + Length(std::min(shape.x, shape.y));
        break;
    // Gerber sizes a polygon across its corners, while x is taken across the flats, so x is
    // divided by the cosine of 22.5 degrees: 1.0 becomes 1.082392. The 22.5 degree turn sets the
    // flats parallel to the axes.
    case kShapeOctagon:
        body =
            "P," +
            TrimmedNumber(shape.x * apertureFactor_ / (ResolutionFactor() * 10000.0) / 0.9238795325,
                          metricFile ? 5 : 6) +
            "X8X22.5" + (shape.y != 0 ? "X" + Length(shape.y) : "");
        break;
    case kShapeDiamond: {
        // x is the diagonal of a square turned by 45 degrees, so the side is x / sqrt(2): 1000
        // gives 707.
        const std::string side =
            Length(static_cast<std::int32_t>(std::lround(shape.x / std::sqrt(2.0))));
        body = "REC," + side + "X" + side + "X45.0";
        break;
    }
    default:
        // Writes the macro and its aperture definition itself, hence the return past the common
        // output line.
        WriteOutlineMacro(number, shape);
        return;
    }
    out_.OutputLine(prefix + body + "*%");
}

// The macro's name is left open without an end of line: each outline starts with the "*" that
// closes the block before it, and the last block is closed by "*%" after the loop. D-code 12 gives
// the macro D12 and the definition "%ADD12D12*%".
void GERBER_WRITER::WriteOutlineMacro(std::int32_t number, const DC_SHAPE& shape) {
    out_.OutputFormat("%%AMD%d", number);
    const bool described =
        ForEachShapePrimitive(shape, [&](std::span<const std::uint8_t> primitive) {
            GroupListPtr area = PrimitiveToPolyGroup(primitive);
            if (area == nullptr) {
                return true;
            }
            // Only the first polygon of each group is written below, so the holes have to be
            // joined to it by thin cuts first.
            CutInHoles(area, HoleCutWidth());
            for (const lPOLYGROUP* g = area.get(); g != nullptr; g = g->next) {
                if (g->polys != nullptr) {
                    WriteOutlinePrimitive(*g->polys, primitive[0]);
                }
            }
            return true;
        });
    if (!described) {
        ThrowError("D%d: its shape has no primitive description", number);
    }
    out_.OutputLine("*%");
    out_.OutputFormatLine("%%ADD%dD%d*%%", number, number);
}

void GERBER_WRITER::WriteOutlinePrimitive(const lPOLY& poly, std::uint8_t exposure) {
    std::vector<lPOINT> points;
    VERTEX_ITER it{0, &poly, -1};
    while (it.Step()) {
        lPOLY_EDGE edge = it.Edge();
        if (edge.IsArc()) {
            edge.MakeAbsolute();
        }
        if (points.empty()) {
            points.push_back(edge.start);
        }
        if (edge.IsArc()) {
            SegmentArc(edge.start, edge.end, edge.centre, (edge.flags & EF_CCW) != 0, 1.0, points);
        } else {
            points.push_back(edge.end);
        }
    }
    // A triangle closed on its start has four points; anything shorter is dropped before output
    // begins.
    if (points.size() < 4) {
        return;
    }
    if (points.back() != points.front()) {
        points.push_back(points.front());
    }
    // The count leaves out the repeated start point: a square holds five points and is announced
    // as 4.
    out_.OutputFormat("*\r\n4,%d,%d", int{exposure}, static_cast<int>(points.size() - 1));
    for (const lPOINT& p : points) {
        out_.OutputText(",\r\n" + Length(p.x) + "," + Length(p.y));
    }
    out_.OutputText(",0.0");
}

} // namespace kv
