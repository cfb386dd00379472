/*
 * Defines the apertures of a Gerber file, checks them against the export's limits and draws the
 * flashes that are made of strokes. The D-codes in use are collected from the layers, crosses give
 * way to their stroke apertures, the shared macros needed are written, and then each D-code gets
 * its definition. One planning step decides how a shape is written; the macro pass and the
 * definition pass both use it, so a definition finds its shared macro in place. Lengths depend on
 * apertureFactor_, which must be set before the first one is formatted.
 */
#include "io/gerber/write/gerber_aperture_writer.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/format.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/gerber/write/gerber_macro_lines.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "io/gerber/write/layer_export_helpers.hpp"
#include "io/text/text_channel.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <set>
#include <span>

namespace kv {

namespace {

// The cosine of 22.5 degrees. An octagon's size across flats divided by it gives the size across
// corners, which the P template expects: 100 becomes about 108.24.
constexpr double kOctagonFlatToCorner = 0.9238795325;
// The P template takes 3 to 12 vertices.
constexpr std::size_t kRegularPolygonVertexLimit = 12;

// Follows the contents of blocks to any depth. Regions of kinds other than those tested here add
// no D-code.
void CollectChainDCodes(const REGION* chain, std::set<std::int32_t>& used) {
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        if (r->kind == kFlash || r->kind == kStraight || r->kind == kArc) {
            used.insert(DCodeNumber(*r));
        } else if (IsBlockKind(r->kind) && r->contents != nullptr) {
            CollectChainDCodes(r->contents->chain, used);
        }
    }
}

// Both banks: the body writes the selected elements too.
void ForEachDCodeOfLayers(const std::vector<int>& layers, std::set<std::int32_t>& used) {
    for (int layer : layers) {
        for (std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            for (const SUBLAYER* s =
                     Board().banks[bank].entries[static_cast<std::size_t>(layer)].first;
                 s != nullptr; s = s->next) {
                CollectChainDCodes(s->chain, used);
            }
        }
    }
}

// The ways an aperture is written.
enum class ApertureForm : std::uint8_t {
    kStandard,
    kRoundedRecMacro,
    kBulletMacro,
    kObroundMacro,
    kRecMacro,
    kListMacro,
    kPrimitives,
};

// The fixed macros, in the order they are written.
enum FixedMacro : unsigned {
    kNeedsRoundedRec = 1,
    kNeedsBullet = 2,
    kNeedsObround = 4,
    kNeedsRec = 8,
};

// The shape is a copy that planning may alter, so the D-code table keeps the shape as the job
// defines it.
struct APERTURE_PLAN {
    DC_SHAPE shape;
    ApertureForm form = ApertureForm::kStandard;
};

// The shape as a custom one whose primitives carry its rotation: the turned
// outlines, since a rectangle primitive cannot be turned by any angle.
void TurnIntoCustom(DC_SHAPE& shape) {
    // The primitives must be taken before the kind changes, as they are derived from the old kind
    // and rotation. They come either as newly built data, which is moved, or as a list held
    // elsewhere, which is copied.
    SHAPE_PRIMITIVES turned = GetShapePrimitivesRotated(shape);
    std::unique_ptr<CUSTOM_SHAPE_DATA> data =
        turned.built != nullptr ? std::move(turned.built)
                                : std::make_unique<CUSTOM_SHAPE_DATA>(*turned.list);
    ChangeShapeKind(shape, kShapeCustom);
    shape.custom = std::move(data);
    // The turned primitives already contain the rotation; leaving it set would describe a second
    // turn.
    shape.rotation = 0;
}

// The shape as it will be written: zero sizes as zero circles, squares
// without hole as rectangles, rotated shapes as the fixed macros, list
// macros or custom shapes can carry them.
APERTURE_PLAN PlanAperture(const DC_SHAPE& found, const GERBER_FORMAT& format) {
    APERTURE_PLAN plan{found, ApertureForm::kStandard};
    DC_SHAPE& shape = plan.shape;
    shape.kind = shape.VisibleKind();
    if ((ShapeKindFlags(shape.kind) & kXNotRequired) == 0 && shape.x == 0) {
        shape.kind = kShapeRound;
        // Y is the hole of a round aperture, so a leftover value would give the zero circle a
        // hole.
        shape.y = 0;
        shape.rotation = 0;
    }
    // Y is the hole of a square. A square with a hole keeps its kind and is written later with X
    // for both sides.
    if (shape.kind == kShapeSquare && shape.y == 0) {
        shape.kind = kShapeRect;
        shape.y = shape.x;
    }
    const bool v2 = format.dialect == kGerberExtendedV2;
    // Returns before the rotation is dealt with, because these macros take the angle as a
    // parameter.
    if (!format.shapesAsOutline && shape.kind == kShapeRoundRect) {
        plan.form = v2 ? ApertureForm::kRoundedRecMacro : ApertureForm::kListMacro;
        return plan;
    }
    if (!format.shapesAsOutline && shape.kind == kShapeBullet) {
        plan.form = v2 ? ApertureForm::kBulletMacro : ApertureForm::kListMacro;
        return plan;
    }
    const bool stretched = shape.kind == kShapeRect || shape.kind == kShapeObround;
    // Drawn obrounds and crosses flash as strokes of round apertures.
    const bool stroked = shape.kind == kShapeObroundX || shape.kind == kShapeCross;
    if (shape.rotation != 0 && !stroked) {
        // Only the sides of a rectangle or obround trade places with a
        // quarter turn; other kinds keep other measures in Y.
        if (stretched && shape.y > shape.x) {
            // 20 by 50 at 30 degrees becomes 50 by 20 at 120 degrees, the same figure. The obround
            // macro needs the longer side first, since it uses $1-$2 as a length.
            std::swap(shape.x, shape.y);
            shape.rotation += 90;
        }
        if (stretched && !format.shapesAsOutline) {
            plan.form = !v2 ? ApertureForm::kListMacro
                            : (shape.kind == kShapeRect ? ApertureForm::kRecMacro
                                                        : ApertureForm::kObroundMacro);
            return plan;
        }
        // Reached by other rotated kinds, and by rectangles and obrounds when shapes are written
        // as outlines. The kind is custom afterwards, so the switch below chooses primitives.
        TurnIntoCustom(shape);
    }
    switch (shape.kind) {
    case kShapeThermal:
    case kShapeTarget:
    case kShapeRoundRect:
    case kShapeBullet:
    case kShapeCustom:
        plan.form = ApertureForm::kPrimitives;
        break;
    case kShapeDiamond:
        // Without a Y value a diamond is a square standing on its corner, which the REC macro
        // draws at 45 degrees.
        plan.form = shape.y != 0 ? ApertureForm::kPrimitives : ApertureForm::kStandard;
        break;
    default:
        break;
    }
    return plan;
}

unsigned FixedMacroOf(const APERTURE_PLAN& plan) {
    // A plain diamond has the standard form but is defined through REC, so it must ask for that
    // macro here.
    if (plan.form == ApertureForm::kStandard && plan.shape.kind == kShapeDiamond) {
        return kNeedsRec;
    }
    switch (plan.form) {
    case ApertureForm::kRoundedRecMacro:
        return kNeedsRoundedRec;
    case ApertureForm::kBulletMacro:
        return kNeedsBullet;
    case ApertureForm::kObroundMacro:
        return kNeedsObround;
    case ApertureForm::kRecMacro:
        return kNeedsRec;
    default:
        return 0;
    }
}

// The one polygon of a custom shape's primitives without holes or arcs and
// with at most twelve vertices.
std::vector<lPOINT> LonePolygonVertices(const DC_SHAPE& shape) {
    std::vector<lPOINT> vertices;
    int primitives = 0;
    bool plain = true;
    ForEachShapePrimitive(shape, [&](std::span<const std::uint8_t> p) {
        if (p[1] == kPrimGap) {
            return true;
        }
        ++primitives;
        // Anything but a painted polygon, such as a cut or a circle, yields no group, which ends
        // the walk and rejects the shape.
        GroupListPtr area = p[0] == kPrimPaint && (p[1] == kPrimPolygon ||
                                                   p[1] == kPrimPolygonAlt || p[1] == kPrimPolyList)
                                ? PrimitiveToPolyGroup(p)
                                : nullptr;
        if (area == nullptr || area->next != nullptr || area->polys == nullptr ||
            area->polys->next != nullptr || (area->polys->flags & PF_ARCS) != 0) {
            plain = false;
            return false;
        }
        VERTEX_ITER it{0, area->polys, -1};
        while (it.Step()) {
            vertices.push_back(it.Point());
        }
        return true;
    });
    // The count is tested as well, because a shape of nothing but gaps is still plain here.
    if (!plain || primitives != 1 || vertices.size() < 3 ||
        vertices.size() > kRegularPolygonVertexLimit) {
        return {};
    }
    return vertices;
}

// The sum is twice the signed area, positive when the points run counterclockwise: 0,0, then 1,0,
// then 0,1 gives +1. The products are formed in double, so large coordinates do not overflow.
bool CounterClockwise(const std::vector<lPOINT>& points) {
    double twice = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const lPOINT& p = points[i];
        const lPOINT& q = points[(i + 1) % points.size()];
        twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return twice > 0;
}

struct CROSS_STROKE {
    std::int32_t number = 0;
    std::int32_t length = 0;
};

// The round stroke aperture of a drawn cross, kept in its Y field, and the
// stroke length; error 116 when it cannot draw the cross.
CROSS_STROKE CrossStroke(const DC_SHAPE& cross) {
    const DC_SHAPE* stroke = BoardDCodes().GetDCodeShape(cross.y);
    if (stroke == nullptr || stroke->VisibleKind() != kShapeRound || cross.x - stroke->x < 1) {
        throw QXT_EXCEPTION(kErrBadCrossShape);
    }
    // The round stroke reaches half its diameter beyond each end, so a cross 50 wide with a stroke
    // of 10 is drawn over a length of 40.
    return {cross.y, cross.x - stroke->x};
}

// Drawn crosses are defined by their stroke apertures.
void ReplaceCrossesByStrokes(std::set<std::int32_t>& used) {
    std::set<std::int32_t> strokes;
    for (auto it = used.begin(); it != used.end();) {
        const DC_SHAPE* shape = BoardDCodes().GetDCodeShape(*it);
        if (shape != nullptr && shape->VisibleKind() == kShapeCross) {
            strokes.insert(CrossStroke(*shape).number);
            it = used.erase(it);
        } else {
            ++it;
        }
    }
    // The set merges a stroke aperture with one the layers use directly, so it is defined once.
    used.insert(strokes.begin(), strokes.end());
}
} // namespace

// Straight draws accept round, polygon, square and rectangle shapes, arcs just round and polygon
// ones. Other region kinds pass with any shape.
bool IsApertureUsableForDraws(std::uint8_t regionKind, const DC_SHAPE& shape) {
    const std::uint8_t kind = shape.VisibleKind();
    if (regionKind == kStraight) {
        return kind == kShapeRound || kind == kShapePolygon || kind == kShapeSquare ||
               kind == kShapeRect;
    }
    if (regionKind == kArc) {
        return kind == kShapeRound || kind == kShapePolygon;
    }
    return true;
}

std::int32_t HoleCutWidth() {
    const double perInch = ResolutionFactor() * 10000.0 * (MetricDatabase() ? 2.54 : 1.0);
    // A hundred-thousandth of an inch in database units, but at least one unit. In an inch
    // database with a resolution factor of 1 it comes to 0.1, rounds to 0 and is raised to 1, so
    // the cut never has zero width.
    return std::max(1, static_cast<std::int32_t>(std::lround(0.00001 * perInch)));
}

std::string TrimmedNumber(double value, int decimals) {
    std::string text = FormatString("%.*f", decimals, value);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        // One decimal is kept: "0.250000" becomes "0.25" and "2.000000" becomes "2.0". Text
        // without a point is left alone, so the zeros of a whole number survive.
        while (text.size() > point + 2 && text.back() == '0') {
            text.pop_back();
        }
    }
    return text;
}

std::int32_t DCodeNumber(const REGION& region) {
    // A region holds an index into the D-code table; the number written to the file is in the
    // record there.
    return static_cast<std::int32_t>(BoardDCodes().Record(region.dcode).number);
}

void GERBER_WRITER::WriteApertureList(const std::vector<int>& layers) {
    std::set<std::int32_t> used;
    ForEachDCodeOfLayers(layers, used);
    // Must come before the macros and definitions, so that both passes see the round strokes
    // instead of the crosses.
    ReplaceCrossesByStrokes(used);
    WriteFixedMacros(used);
    if (format_.fillDCode != 0) {
        used.insert(format_.fillDCode);
    }
    // The set gives each number once, in ascending order, after the shared macros that the
    // definitions name.
    for (std::int32_t number : used) {
        WriteApertureDefinition(number);
    }
}

void GERBER_WRITER::WriteFixedMacros(const std::set<std::int32_t>& used) {
    unsigned needed = 0;
    for (std::int32_t number : used) {
        const DC_SHAPE* shape = BoardDCodes().GetDCodeShape(number);
        if (shape != nullptr && shape->VisibleKind() != kShapeEmpty) {
            // Each plan adds its macro's bit, so a macro is written once however many D-codes
            // share it.
            needed |= FixedMacroOf(PlanAperture(*shape, format_));
        }
    }
    if ((needed & kNeedsRoundedRec) != 0) {
        // $1 and $2 are the sides, $3 the corner radius and $4 the angle. For 100 by 60 with
        // radius 10, $5 is the corner diameter 20, $6 and $7 put the circles at 40 and 20 from the
        // centre, and rectangles of 80 by 60 and 100 by 40 fill the rest.
        out_.OutputTextLines({"%AMROUNDEDREC*", "$5=$3x2*", "$6=($1/2)-$3*", "$7=($2/2)-$3*",
                              "1,1,$5,$6,$7,$4*", "1,1,$5,-$6,-$7,$4*", "1,1,$5,-$6,$7,$4*",
                              "1,1,$5,$6,-$7,$4*", "21,1,$1-$5,$2,0,0,$4*",
                              "21,1,$1,$2-$5,0,0,$4*%"});
    }
    if ((needed & kNeedsBullet) != 0) {
        // One end is round. For 100 by 40, $4 is 80: the circle of 40 sits at x 30 and the
        // rectangle of 80 is centred at -10, reaching from the flat end at -50 to the circle's
        // centre.
        out_.OutputTextLines(
            {"%AMBULLET*", "$4=$1-$2/2*", "1,1,$2,($1-$2)/2,0,$3*", "21,1,$4,$2,($4-$1)/2,0,$3*%"});
    }
    if ((needed & kNeedsObround) != 0) {
        // For 100 by 40 this is a rectangle of 60 by 40 with circles of 40 at x 30 and -30.
        out_.OutputTextLines(
            {"%AMOBROUND*", "21,1,$1-$2,$2,0,0,$3*1,1,$2,($1-$2)/2,0,$3*1,1,$2,($2-$1)/2,0,$3*%"});
    }
    if ((needed & kNeedsRec) != 0) {
        // Needed for turned rectangles, because the standard R template has no angle.
        out_.OutputTextLines({"%AMREC*", "21,1,$1,$2,0,0,$3*%"});
    }
}

std::string GERBER_WRITER::Length(double databaseLength) const {
    const bool metricFile = numbers_.Metric();
    const double perUnit = ResolutionFactor() * 10000.0;
    // In an inch database with a resolution factor of 1, a length of 250 gives 0.025 in an inch
    // file, and 0.635 in a metric one, where the factor is 25.4.
    const double value = databaseLength * apertureFactor_ / perUnit;
    return TrimmedNumber(value, metricFile ? 5 : 6);
}

void GERBER_WRITER::WriteApertureDefinition(std::int32_t number) {
    const DC_SHAPE* found = BoardDCodes().GetDCodeShape(number);
    // A D-code the body selects is defined even without a shape, as the zero
    // circle that draws nothing, so that the file stays valid.
    if (found == nullptr || found->VisibleKind() == kShapeEmpty ||
        found->VisibleKind() == kShapeUndefined) {
        out_.OutputFormatLine("%%ADD%dC,0*%%", number);
        return;
    }
    // Length reads this factor, so it is set before any size is formatted below.
    SetApertureFactor();
    const bool metricFile = numbers_.Metric();
    const APERTURE_PLAN plan = PlanAperture(*found, format_);
    const DC_SHAPE& shape = plan.shape;
    const std::string prefix = FormatString("%%ADD%d", number);
    switch (plan.form) {
    case ApertureForm::kRoundedRecMacro:
        out_.OutputFormatLine("%sROUNDEDREC,%sX%sX%sX%.2f*%%", prefix, Length(shape.x),
                              Length(shape.y), Length(static_cast<std::int32_t>(shape.data)),
                              shape.rotation);
        return;
    case ApertureForm::kBulletMacro:
        out_.OutputFormatLine("%sBULLET,%sX%sX%.2f*%%", prefix, Length(shape.x), Length(shape.y),
                              shape.rotation);
        return;
    case ApertureForm::kRecMacro:
    case ApertureForm::kObroundMacro:
        out_.OutputFormatLine("%s%s,%sX%sX%.2f*%%", prefix,
                              plan.form == ApertureForm::kRecMacro ? "REC" : "OBROUND",
                              Length(shape.x), Length(shape.y), shape.rotation);
        return;
    case ApertureForm::kListMacro:
        WriteListMacro(number, ListMacroLines(shape, [this](double v) { return Length(v); }));
        return;
    case ApertureForm::kPrimitives:
        // The polygon attempt writes nothing when it returns false, so the outline macro can
        // follow under the same D-code number.
        if (shape.kind != kShapeCustom || !WriteRegularPolygonAperture(prefix, shape)) {
            WriteOutlineMacro(number, shape);
        }
        return;
    case ApertureForm::kStandard:
        break;
    }
    std::string body;
    switch (shape.kind) {
    case kShapeRound:
        // Y is an optional hole diameter, left out when zero.
        body = "C," + Length(shape.x) + (shape.y != 0 ? "X" + Length(shape.y) : "");
        break;
    case kShapeTool:
        body = "C," + Length(shape.x);
        break;
    case kShapePolygon:
        // This kind has no width of its own and is defined as a zero circle.
        body = "C,0.0";
        break;
    case kShapeSquare:
        body = "R," + Length(shape.x) + "X" + Length(shape.x) + "X" + Length(shape.y);
        break;
    case kShapeRect:
        body = "R," + Length(shape.x) + "X" + Length(shape.y);
        break;
    case kShapeObround:
        body = "O," + Length(shape.x) + "X" + Length(shape.y);
        break;
    case kShapeObroundX:
        // Just the stroke's width is defined; WriteStrokedFlashes draws the length with this round
        // aperture.
        body = "C," + Length(std::min(shape.x, shape.y));
        break;
    case kShapeOctagon:
        // Eight vertices turned by 22.5 degrees put flats, not corners, on the axes.
        body = "P," +
               TrimmedNumber(shape.x * apertureFactor_ / (ResolutionFactor() * 10000.0) /
                                 kOctagonFlatToCorner,
                             metricFile ? 5 : 6) +
               "X8X22.5" + (shape.y != 0 ? "X" + Length(shape.y) : "");
        break;
    case kShapeDiamond: {
        // X is the diagonal, so the side is X divided by the square root of two: 100 gives 71
        // after rounding.
        const std::string side =
            Length(static_cast<std::int32_t>(std::lround(shape.x / std::numbers::sqrt2)));
        body = "REC," + side + "X" + side + "X45.0";
        break;
    }
    default:
        WriteOutlineMacro(number, shape);
        return;
    }
    out_.OutputLine(prefix + body + "*%");
}

void GERBER_WRITER::SetApertureFactor() {
    const bool metricDatabase = MetricDatabase();
    // File units per inch or per centimetre, depending on the database: 10 mm to a centimetre,
    // 25.4 mm to an inch, 1/2.54 inch to a centimetre, or 1 for inch to inch.
    apertureFactor_ =
        numbers_.Metric() ? (metricDatabase ? 10.0 : 25.4) : (metricDatabase ? 1.0 / 2.54 : 1.0);
}

bool WriteShapeMacroBodyStandalone(TEXT_CHANNEL& channel, const DC_SHAPE& shape) {
    GERBER_FORMAT format;
    format.dialect = kGerberExtendedV2;
    format.outputFlags =
        kOutDCodeEachBlock | kOutNewLinePerBlock | kOutTwoDigitCodes | kOutCutInHoles;
    format.coordinateFlags = static_cast<std::uint8_t>(kCoordLeadingZerosOmitted | kCoordAbsolute |
                                                       (MetricDatabase() ? kCoordMetric : 0));
    // A shape alone: no element of the job is written.
    GERBER_WRITER writer(CurrentJob(), format, channel);
    // Normally set while a definition is written; here the macro body is written directly, so the
    // factor has to be set first.
    writer.SetApertureFactor();
    return writer.WriteShapeMacroBody(shape);
}

void GERBER_WRITER::WriteOutlineMacro(std::int32_t number, const DC_SHAPE& shape) {
    // The line is left open, since the macro body begins with the "*" that ends the name. The
    // definition below can refer to the macro only after its body is closed.
    out_.OutputFormat("%%AMD%d", number);
    if (!WriteShapeMacroBody(shape)) {
        ThrowError("D%d: its shape has no primitive description", number);
    }
    out_.OutputFormatLine("%%ADD%dD%d*%%", number, number);
}

void GERBER_WRITER::WriteListMacro(std::int32_t number, const std::vector<std::string>& lines) {
    out_.OutputFormat("%%AMD%d", number);
    WriteMacroBodyLines(lines);
    out_.OutputFormatLine("%%ADD%dD%d*%%", number, number);
}

void GERBER_WRITER::WriteMacroBodyLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        // Each line first closes the one before it, the first closing the macro's name, and the
        // last is closed together with the macro by "*%".
        out_.OutputText("*\r\n");
        out_.OutputText(line);
    }
    out_.OutputLine("*%");
}

bool GERBER_WRITER::WriteShapeMacroBody(const DC_SHAPE& shape) {
    MACRO_LINES macro([this](double v) { return Length(v); });
    const THERMAL_BLOCK* thermal = shape.thermal.get();
    // The thermal primitive always has four gaps, so a thermal with another number of cuts is
    // written from its shape primitives even when the option is on.
    if (format_.thermalPrimitive && shape.kind == kShapeThermal && thermal != nullptr &&
        thermal->cutCount == 4) {
        macro.lines.push_back(FormatString("7,0,0,%s,%s,%s,%s", Length(shape.x),
                                           Length(thermal->inner), Length(shape.y),
                                           TrimmedNumber(thermal->angle, 3)));
    } else {
        bool first = true;
        const bool sound = ForEachShapePrimitive(shape, [&](std::span<const std::uint8_t> p) {
            macro.Primitive(p, first);
            // Leading gaps keep this true, and the first primitive of another kind clears it: for
            // gap, paint, cut the calls get true, true, false.
            first = first && p[1] == kPrimGap;
            return true;
        });
        if (!sound) {
            // The lines have been gathered in memory so far, so a failure leaves no part of the
            // body in the output.
            return false;
        }
    }
    WriteMacroBodyLines(macro.lines);
    return true;
}

bool GERBER_WRITER::WriteRegularPolygonAperture(const std::string& prefix, const DC_SHAPE& shape) {
    const std::vector<lPOINT> vertices = LonePolygonVertices(shape);
    if (vertices.empty()) {
        return false;
    }
    // Radius and angle are measured from the origin, because the P template is centred on the
    // flash point. A regular polygon placed off centre therefore fails the comparison below.
    const double r = std::hypot(static_cast<double>(vertices[0].x), vertices[0].y);
    const double a = std::atan2(vertices[0].y, vertices[0].x) * 180 / std::numbers::pi;
    const auto n = static_cast<int>(vertices.size());
    // The step follows the direction of the vertices, so either direction can match.
    const double step = (CounterClockwise(vertices) ? 360.0 : -360.0) / n;
    for (int i = 1; i < n; ++i) {
        const double t = (a + i * step) * std::numbers::pi / 180;
        const lPOINT expected{static_cast<std::int32_t>(std::lround(r * std::cos(t))),
                              static_cast<std::int32_t>(std::lround(r * std::sin(t)))};
        const lPOINT& v = vertices[static_cast<std::size_t>(i)];
        // One unit of tolerance allows for vertices rounded to whole database units.
        if (std::abs(v.x - expected.x) > 1 || std::abs(v.y - expected.y) > 1) {
            return false;
        }
    }
    // The template takes the diameter through the corners. A square with its first corner at 50,50
    // has a radius of about 70.7 and an angle of 45, and gives diameter 141, 4 vertices and
    // "45.0".
    out_.OutputFormatLine("%sP,%sX%dX%s*%%", prefix,
                          Length(static_cast<std::int32_t>(std::lround(2 * r))), n,
                          TrimmedNumber(a, 3));
    return true;
}

void GERBER_WRITER::CheckApertureForExport(const REGION& region, std::int32_t number,
                                           const DC_SHAPE& shape) {
    if (format_.dialect == kBasicGerber) {
        return;
    }
    if (!IsApertureUsableForDraws(region.kind, shape)) {
        AskWarningOrAbort(kWarnApertureNotForTraces, number);
    }
    if (format_.dialect != kGerberExtended && format_.dialect != kGerberExtendedV2) {
        return;
    }
    const SHAPE_EXTENT extent = GetShapeExtent(shape, true);
    const std::int32_t smaller = std::min(extent.width, extent.height);
    const std::int32_t larger = std::max(extent.width, extent.height);
    // A size of zero is asked about even if the smallest allowed aperture is itself zero.
    if (format_.warnSmaller && (smaller == 0 || smaller < format_.smallestAperture)) {
        AskWarningOrAbort(kWarnApertureTooSmall, number);
    }
    if (format_.warnLarger && larger > format_.largestAperture) {
        const std::string limit =
            FormatNumberTrimmed(format_.largestAperture / UnitsPerDisplayUnit(), DisplayDecimals());
        // Qualified because the member function of the same name would hide this one, which takes
        // the message arguments, here the number, the limit and its unit.
        kv::AskWarningOrAbort(format_.askedWarnings, kWarnApertureTooLarge,
                              PackFormatArgs(number, limit, std::string(CurrentUnitsName())));
    }
}

// Returns false, with nothing written, for shapes that are not drawn as strokes, which tells the
// caller that the flashes are still to be written.
bool GERBER_WRITER::WriteStrokedFlashes(const REGION& region, std::int32_t number,
                                        const DC_SHAPE& shape) {
    std::vector<END_PTS> strokes;
    std::int32_t aperture = number;
    if (shape.kind == kShapeObroundX) {
        const std::int32_t d = std::abs(shape.x - shape.y);
        // The halves are split so that an odd length stays exact: a difference of 31 runs from -15
        // to 16.
        const END_PTS along{{-(d / 2), 0}, {d - d / 2, 0}};
        strokes.push_back(shape.x >= shape.y ? along
                                             : END_PTS{{0, along.start.x}, {0, along.end.x}});
    } else if (shape.kind == kShapeCross) {
        const CROSS_STROKE stroke = CrossStroke(shape);
        const std::int32_t h = stroke.length / 2;
        // The cross itself was never defined in the file, so its stroke aperture has to be
        // selected instead.
        aperture = stroke.number;
        strokes.push_back({{-h, 0}, {stroke.length - h, 0}});
        strokes.push_back({{0, -h}, {0, stroke.length - h}});
    } else {
        return false;
    }
    if (aperture != aperture_) {
        SelectAperture(aperture);
    }
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        const lPOINT at = static_cast<const FLASH_RECORD&>(*e).point;
        for (const END_PTS& stroke : strokes) {
            MoveTo(at + stroke.start);
            DrawTo(at + stroke.end);
        }
    }
    return true;
}

} // namespace kv
