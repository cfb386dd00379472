/*
 * Turns the text of Gerber aperture definitions into shapes and defines them under the reader's
 * current D-code. A definition names either a standard letter or a macro; its parameters go into
 * the shared modifiers, which the macro's statements then read. Macro statements run one by one
 * and add primitives to a custom shape builder, with a state object counting them and carrying the
 * offset of nested macro calls. Sizes stay doubles in file units until Length, Position or the
 * placement makes integer board units of them. Finished shapes meet in DefineCurrentAperture,
 * which hands them to a capture or to the board. Macros have to be stored before the definition
 * that uses them.
 */
#include "io/gerber/read/aperture_reader.hpp"

#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/import_dcodes.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_primitive_adders.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/arcs/arc_fit.hpp"
#include "io/gerber/read/custom_shape_area.hpp"
#include "io/gerber/read/macro_expression.hpp"
#include "io/gerber/read/tool_dcodes.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_sink.hpp"
#include "io/placement/reader_placement.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

namespace {

// Serves alone as the shape name when inputName is empty, and as the prefix of a macro's name
// while that macro runs.
constexpr char kEmbeddedName[] = "<Embedded>";
// The cosine of 22.5 degrees: an octagon with its corners on a circle of 1000 measures 924 between
// opposite flats.
constexpr double kOctagonAcrossFlats = 0.9238795325;
constexpr double kTranscodeTolerance = 0.05;
// More vertices than a regular polygon or outline primitive may have.
constexpr double kVertexLimit = 100000;
// A primitive code at or beyond this (or not a number) is no primitive,
// as an unknown code is; an int need not hold it.
constexpr double kPrimitiveCodeLimit = 1000000;
// Matches no case in AddPrimitive, so such a statement fails there like one with an unknown code.
constexpr int kNoPrimitive = -1;

// Holds file units as doubles, so that rotations and offsets are worked out before rounding. The
// polygon primitive (code 5) also uses it for a radius already in board units.
struct FILE_POINT {
    double x = 0;
    double y = 0;
};

// Turned about the origin; the right angles exactly.
FILE_POINT Rotated(FILE_POINT p, double degrees) {
    // fmod keeps the sign of its first argument: -90 stays -90 and becomes 270 below, so the tests
    // for right angles see a value from 0 up to 360.
    double turn = std::fmod(degrees, 360.0);
    if (turn < 0) {
        turn += 360;
    }
    if (turn == 0) {
        return p;
    }
    // Through cos and sin a quarter turn would leave about 6e-17 where 0 belongs, which could tip
    // a later rounding.
    if (turn == 90) {
        return {-p.y, p.x};
    }
    if (turn == 180) {
        return {-p.x, -p.y};
    }
    if (turn == 270) {
        return {p.y, -p.x};
    }
    const double r = turn * std::numbers::pi / 180;
    return {p.x * std::cos(r) - p.y * std::sin(r), p.x * std::sin(r) + p.y * std::cos(r)};
}

// Moves the centre to the origin, turns, and moves back: (3,1) about (1,1) by 90 degrees gives
// (1,3).
FILE_POINT RotatedAbout(FILE_POINT p, FILE_POINT centre, double degrees) {
    const FILE_POINT r = Rotated({p.x - centre.x, p.y - centre.y}, degrees);
    return {r.x + centre.x, r.y + centre.y};
}

// Returns at least one field, even for empty text, so callers may use the first without a check.
// Empty fields are kept: "1,,2" gives three. The views point into text, which has to outlive them.
std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        fields.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return fields;
        }
        start = end + 1;
    }
}

// Empty text counts as blank too.
bool IsBlankText(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Entered for an aperture without size or area, so that its D-code is still defined and the import
// can go on.
DC_SHAPE ZeroWidthShape() {
    return MakeShape(kShapePolygon, -1, 0);
}

// Steps per arc, so each arc has 17 points; a thermal quarter has 34 points, or 18 when a corner
// replaces the inner arc.
constexpr int kThermalArcSteps = 16;
// One of the types MapsCirclesToTools accepts; new tools made for it are non-plated, those for the
// other types plated.
constexpr std::int32_t kNonPlatedDrillType = 136;

// The layer types whose round apertures may become tools.
bool MapsCirclesToTools(std::int32_t type) {
    return (type >= 2 && type <= 4) || (type >= 135 && type <= 138);
}

// The job's tool of that diameter, a new one when none has it; tool 0 when
// the table is full.
NC_TOOL_DEF ToolForDiameter(std::int32_t diameter, bool nonPlated) {
    NC_TOOL_TABLE& tools = BoardTools();
    // The search goes by diameter alone, so a tool that is found keeps its own plating whatever
    // nonPlated says.
    const std::uint32_t found = FindToolWithDiameter(tools, diameter);
    if (found != 0) {
        return GetNCTool(tools, found);
    }
    const NC_TOOL_DEF made{FirstUnusedTool(tools, BoardDCodes(), 1),
                           diameter,
                           nonPlated ? kToolNonPlated : kToolPlated,
                           {}};
    // Both a full table and a refused definition give an empty tool with number 0, which
    // DefineRound takes as the sign to make an ordinary round shape.
    return made.tool != 0 && DefineNCTool(tools, BoardDCodes(), made) ? made : NC_TOOL_DEF{};
}

// One quarter of a thermal about the origin, between the gap's arms: the outer
// arc, then the inner arc back (or the arms' corner where the gap cuts the
// inner circle away). Angles in degrees from the quarter's first axis.
std::vector<FILE_POINT> ThermalQuarter(double outer, double inner, double gap, int quarter) {
    const double half = gap / 2;
    const double base = 90.0 * quarter;
    const double degrees = 180 / std::numbers::pi;
    std::vector<FILE_POINT> points;
    // The angle at which the arm's edge meets the circle. With outer 10 and gap 10, half is 5 and
    // the cut 30 degrees, so the arc runs from 30 to 60. The caller's limit on the gap keeps the
    // cut under 45 degrees; beyond that the arc would run backwards.
    const double outerCut = std::asin(half / outer) * degrees;
    for (int i = 0; i <= kThermalArcSteps; ++i) {
        const double a = outerCut + (90 - 2 * outerCut) * i / kThermalArcSteps;
        points.push_back(Rotated({outer, 0}, base + a));
    }
    if (half < inner) {
        const double innerCut = std::asin(half / inner) * degrees;
        // Runs from the far end back, so that both arcs form one closed outline that does not
        // cross itself.
        for (int i = kThermalArcSteps; i >= 0; --i) {
            const double a = innerCut + (90 - 2 * innerCut) * i / kThermalArcSteps;
            points.push_back(Rotated({inner, 0}, base + a));
        }
    } else {
        // Also taken for an inner radius of 0, where dividing by inner would fail.
        points.push_back(Rotated({half, half}, base));
    }
    return points;
}

} // namespace

// The custom shape being built and where its primitives go.
struct APERTURE_READER::PRIMITIVE_STATE : SHAPE_PROGRESS {
    // Not owned. RunApertureDefinition points it at its local builder before the first statement
    // runs.
    CUSTOM_SHAPE_BUILDER* builder = nullptr;
    // Sum of the offsets of the macro calls now open, in file units; it is added to a primitive's
    // coordinates after their own rotation.
    FILE_POINT origin;
    // Number of macro calls now open. Checked against kMacroCallDepthLimit, it stops a macro that
    // calls itself.
    int depth = 0;
    // Warning 55 answered no: the file ends without error 77.
    bool declined = false;
};

// Scales by scaleX whatever direction the length has, and keeps the sign, so callers that need a
// size take the absolute value. A tiny value can round to 0, which is why callers test the result
// for being under 1.
std::int32_t APERTURE_READER::Length(double value) const {
    const READER_PLACEMENT& placement = ImportReaderPlacement();
    return RoundToInt(value * placement.scaleX * placement.unitsPerFileUnit);
}

lPOINT APERTURE_READER::Position(double x, double y) const {
    // Turned with the image, as the sizes of standard apertures are.
    const READER_PLACEMENT& placement = ImportReaderPlacement();
    // Each axis is scaled and rounded by its own factor before the turn.
    return placement.RotatePoint({RoundToInt(x * placement.scaleX * placement.unitsPerFileUnit),
                                  RoundToInt(y * placement.scaleY * placement.unitsPerFileUnit)});
}

// Replaces modifiers only when every field could be evaluated; after a failure the old values
// stand and the import's abort flag is set. A blank field counts as 0 so that later ones keep
// their places: "0.05XX0.02" gives 0.05, 0 and 0.02. Blank text gives no values at all, not a
// single 0.
bool APERTURE_READER::ReadModifiers(std::string_view text, char separator) {
    try {
        std::vector<double> values;
        if (!IsBlankText(text)) {
            for (std::string_view field : SplitFields(text, separator)) {
                values.push_back(IsBlankText(field)
                                     ? 0.0
                                     : EvaluateMacroExpression(field, inputName, modifiers, false));
            }
        }
        modifiers = std::move(values);
        return true;
    } catch (const QXT_EXCEPTION& e) {
        ExpressionError(e);
        return false;
    }
}

// Splits at the first comma: "R,0.05X0.03" is letter R with two parameters, "DONUT,0.06" the macro
// DONUT with one. modifiers is emptied first, so nothing from the previous definition shows
// through, and adText_ keeps the full text for messages.
ApertureOutcome APERTURE_READER::DefineAperture(std::string_view text) {
    modifiers.clear();
    adText_ = std::string(text);
    const std::size_t comma = text.find(',');
    const std::string_view name = text.substr(0, comma);
    const std::string_view rest =
        comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    // One character followed by a comma is taken as a standard letter before any macro is looked
    // up; without the comma it is looked up as a macro name.
    if (name.size() == 1 && comma != std::string_view::npos) {
        return DefineStandardAperture(name[0], rest);
    }
    if (!ReadModifiers(rest, 'X')) {
        return ApertureOutcome::kAborted;
    }
    const MACRO_DEFINITION* macro = FindMacro(name);
    if (macro == nullptr) {
        return DefineUndefinedMacro(name);
    }
    const std::string saved = inputName;
    // The shape and the messages of this run carry the macro's name, so inputName is put back
    // before returning.
    inputName = kEmbeddedName + macro->name;
    const ApertureOutcome outcome = RunApertureDefinition(macro->statements);
    inputName = saved;
    return outcome;
}

ApertureOutcome APERTURE_READER::DefineStandardAperture(char letter, std::string_view text) {
    // Tested before the parameters are read, so going on past an unknown letter does not depend on
    // whether its parameters can be evaluated.
    if (letter != 'C' && letter != 'R' && letter != 'O' && letter != 'P') {
        return ContinueAfterError("Definition will be ignored", 178, dcode, letter, adText_)
                   ? ApertureOutcome::kIgnored
                   : ApertureOutcome::kAborted;
    }
    if (!ReadModifiers(text, 'X')) {
        return ApertureOutcome::kAborted;
    }
    // A copy, so the spans passed on stay valid whatever happens to modifiers meanwhile.
    const std::vector<double> m = modifiers;
    if (letter == 'C') {
        return DefineRound(m);
    }
    if (letter == 'P') {
        return DefineRegularPolygon(m);
    }
    return DefineRectOrObround(letter, m);
}

// One value is a solid circle, two a circle with a round hole, three a circle with a rectangular
// hole: "C,0.05X0.02X0.01" is a 0.05 circle with a 0.02 by 0.01 opening. The larger of the first
// two counts as the outer diameter.
ApertureOutcome APERTURE_READER::DefineRound(std::span<const double> m) {
    std::int32_t x = m.empty() ? 0 : std::abs(Length(m[0]));
    std::int32_t y = m.size() > 1 ? std::abs(Length(m[1])) : 0;
    if (y > x) {
        std::swap(x, y);
    }
    const std::int32_t second = m.size() > 2 ? std::abs(Length(m[2])) : 0;
    if (second >= 1 && y >= 1 && second < x) {
        return DefineWithHole(MakeShape(kShapeRound, x, 0), m.subspan(1));
    }
    // Only a circle without a hole can become a tool. When no tool can be had, the code falls
    // through to the plain round shape.
    if (y == 0 && format_.mapCShapesToN != 0 && MapsCirclesToTools(layerType)) {
        const NC_TOOL_DEF tool = ToolForDiameter(x, layerType == kNonPlatedDrillType);
        if (tool.tool != 0) {
            return DefineCurrentAperture(ToolShape(tool));
        }
    }
    return DefineCurrentAperture(MakeShape(kShapeRound, x, y));
}

// A missing height means the same as the width. The size is transformed as a vector because a turn
// of the image can swap the two sides or change their signs, hence the absolute values.
ApertureOutcome APERTURE_READER::DefineRectOrObround(char letter, std::span<const double> m) {
    const double width = m.empty() ? 0 : m[0];
    const double height = m.size() > 1 ? m[1] : width;
    const lPOINT size = ImportReaderPlacement().TransformFileVector(width, height);
    const std::int32_t w = std::abs(size.x);
    const std::int32_t h = std::abs(size.y);
    if (Length(width) == 0) {
        AskWarning(53, kInformOnly, adText_);
        return DefineCurrentAperture(ZeroWidthShape());
    }
    // A side that comes out as 0 is taken as equal to the other: 30 by 0 becomes a square, or for
    // letter O a circle, of 30.
    const bool equalSided = w == h || h == 0 || w == 0;
    const std::int32_t side = std::max(w, h);
    DC_SHAPE shape =
        letter == 'O'
            ? (equalSided ? MakeShape(kShapeRound, side, 0) : MakeShape(kShapeObround, w, h))
            : (equalSided ? MakeShape(kShapeSquare, side, 0) : MakeShape(kShapeRect, w, h));
    const std::span<const double> hole = m.size() > 2 ? m.subspan(2) : std::span<const double>();
    if (hole.empty()) {
        return DefineCurrentAperture(shape);
    }
    // Rounds and squares hold a round hole's diameter in y, so this case needs no custom shape;
    // every other hole does.
    if (hole.size() == 1 && equalSided) {
        shape.y = std::abs(Length(hole[0]));
        return DefineCurrentAperture(shape);
    }
    return DefineWithHole(shape, hole);
}

// Paints the outline and then scratches the hole out of it; in the other order the paint would
// cover the hole. hole must not be empty: one value is a round hole's diameter, two or more start
// with the sides of a rectangle.
ApertureOutcome APERTURE_READER::DefineWithHole(const DC_SHAPE& outline,
                                                std::span<const double> hole) {
    CUSTOM_SHAPE_BUILDER builder(inputName.empty() ? kEmbeddedName : inputName, kCustomKindGerberX);
    const lPOINT centre{0, 0};
    if (outline.kind == kShapeRound) {
        builder.AddShapePrimitive(CirclePrimitive(outline.x, centre), kPrimPaint);
    } else if (outline.kind == kShapeObround) {
        // An obround is a round-ended line as wide as the short side. For 100 by 40 the width is
        // 40 and reach 30, so the line runs from -30 to 30 and its ends add 20 on each side.
        const std::int32_t width = std::min(outline.x, outline.y);
        const std::int32_t reach = (std::max(outline.x, outline.y) - width) / 2;
        const lPOINT end = outline.x > outline.y ? lPOINT{reach, 0} : lPOINT{0, reach};
        builder.AddShapePrimitive(LinePrimitive(kPrimRoundLine, width, {-end.x, -end.y}, end),
                                  kPrimPaint);
    } else {
        // A square has its side in x alone; its y is no height.
        const std::int32_t h = outline.kind == kShapeSquare ? outline.x : outline.y;
        builder.AddShapePrimitive(RectPrimitive(outline.x, h, centre), kPrimPaint);
    }
    if (hole.size() == 1) {
        builder.AddShapePrimitive(CirclePrimitive(std::abs(Length(hole[0])), centre), kPrimScratch);
    } else {
        const lPOINT size = ImportReaderPlacement().TransformFileVector(hole[0], hole[1]);
        builder.AddShapePrimitive(RectPrimitive(std::abs(size.x), std::abs(size.y), centre),
                                  kPrimScratch);
    }
    DC_SHAPE shape;
    if (!FinishCustomShape(builder, shape)) {
        return DefineCurrentAperture(ZeroWidthShape());
    }
    return DefineCurrentAperture(shape);
}

// Parameters are the diameter over the corners, the number of vertices, the rotation and the hole,
// the last two optional. With fewer than two the definition is skipped without a message.
ApertureOutcome APERTURE_READER::DefineRegularPolygon(std::span<const double> m) {
    if (m.size() < 2) {
        return ApertureOutcome::kIgnored;
    }
    const std::int32_t diameter = std::abs(Length(m[0]));
    if (diameter < 1) {
        if (!AskWarning(83, kAskNoDefault, dcode, adText_)) {
            return ApertureOutcome::kAborted;
        }
        return DefineCurrentAperture(ZeroWidthShape());
    }
    const double vertices = std::floor(m[1]);
    // Written as a negated range so that a NaN is refused too, and done before the count is cast
    // to an int.
    if (!(vertices >= 3 && vertices <= kVertexLimit)) {
        ReportError(71, dcode);
        return ApertureOutcome::kAborted;
    }
    const READER_PLACEMENT& placement = ImportReaderPlacement();
    double given = m.size() > 2 ? m[2] : 0.0;
    // The clockwise option turns round only the file's own angle, not the placement's, and has no
    // effect when x2 is set.
    if (!x2 && (format_.flags & kImportMacroRotationClockwise) != 0) {
        given = -given;
    }
    double rotation = placement.angle + given;
    if (placement.MirrorsOneAxis()) {
        rotation = -rotation;
    }
    // A regular polygon looks the same after each step, so the angle is brought into one step. Six
    // vertices and -100 degrees: step 60, remainder -40, result 20.
    const double step = 360.0 / vertices;
    rotation = std::fmod(rotation, step);
    if (rotation < 0) {
        rotation += step;
    }
    const std::int32_t hole = m.size() > 3 ? std::abs(Length(m[3])) : 0;
    // At 22.5 degrees the flats lie along the axes, which the standard octagon covers. A fifth
    // parameter means a rectangular hole, and that needs the custom shape below.
    if (vertices == 8 && std::abs(rotation - 22.5) <= 0.01 && m.size() <= 4) {
        return DefineCurrentAperture(
            MakeShape(kShapeOctagon, RoundToInt(diameter * kOctagonAcrossFlats), hole));
    }
    std::vector<lPOINT> points;
    points.reserve(static_cast<std::size_t>(vertices));
    // The angle already includes the placement's turn and mirroring, so the points go to the
    // builder without passing through Position.
    for (int i = 0; i < static_cast<int>(vertices); ++i) {
        const double a = (rotation + i * step) * std::numbers::pi / 180;
        points.push_back(
            {RoundToInt(diameter / 2.0 * std::cos(a)), RoundToInt(diameter / 2.0 * std::sin(a))});
    }
    CUSTOM_SHAPE_BUILDER builder(inputName.empty() ? kEmbeddedName : inputName, kCustomKindGerberX);
    builder.AddShapePrimitive(VertexPrimitive(points), kPrimPaint);
    if (m.size() == 4) {
        builder.AddShapePrimitive(CirclePrimitive(hole, {0, 0}), kPrimScratch);
    } else if (m.size() > 4) {
        const lPOINT size = placement.TransformFileVector(m[3], m[4]);
        builder.AddShapePrimitive(RectPrimitive(std::abs(size.x), std::abs(size.y), {0, 0}),
                                  kPrimScratch);
    }
    DC_SHAPE shape;
    FinishCustomShape(builder, shape);
    return DefineCurrentAperture(shape);
}

// Gives the D-code a shape that refers to a custom shape by name, sized by the first parameter or
// 0 without one. Answering no to the question aborts the import.
ApertureOutcome APERTURE_READER::DefineUndefinedMacro(std::string_view name) {
    const std::string text(name);
    if (!ContinueAfterError("It will be mapped to a default custom", 22, text)) {
        return ApertureOutcome::kAborted;
    }
    DC_SHAPE shape =
        MakeShape(kShapeNamedCustom, modifiers.empty() ? 0 : std::abs(Length(modifiers[0])), 0);
    shape.customName = text.substr(0, kCustomNameLimit);
    return DefineCurrentAperture(shape);
}

void APERTURE_READER::StoreMacro(std::string_view name,
                                 std::span<const std::string_view> statements) {
    static constexpr std::string_view kEnvMarker = "---KQZenv:";
    MACRO_DEFINITION macro{std::string(name), {}};
    int skip = 0;
    for (std::string_view statement : statements) {
        if (!statement.empty() && statement.front() == '0') {
            // A statement starting with 0 is a comment and is dropped, except that text after this
            // marker is kept as a statement and takes the place of the three that follow it.
            if (statement.substr(1, kEnvMarker.size()) == kEnvMarker) {
                macro.statements.emplace_back(statement.substr(1 + kEnvMarker.size()));
                skip = 3;
            }
            continue;
        }
        // Blank statements use up the count as well, while comments do not, since they were passed
        // over above.
        if (skip > 0) {
            --skip;
            continue;
        }
        if (!IsBlankText(statement)) {
            macro.statements.emplace_back(statement);
        }
    }
    macros_.push_back(std::move(macro));
}

// Expects the name and the statements with a '*' after each: "DOT*1,1,0.5,0,0*" stores DOT with
// one statement. Anything but blanks after the last '*' raises a question, and answering no
// returns false; the macro has been stored by then.
bool APERTURE_READER::StoreMacroText(std::string_view block) {
    const std::size_t last = block.rfind('*');
    const std::string_view rest = last == std::string_view::npos ? block : block.substr(last + 1);
    const std::string_view body =
        last == std::string_view::npos ? std::string_view() : block.substr(0, last);
    std::vector<std::string_view> fields = SplitFields(body, '*');
    const std::string_view name = fields.front();
    fields.erase(fields.begin());
    StoreMacro(name, fields);
    return IsBlankText(rest) || AskWarning(42, kAskNoDefault, std::string(rest));
}

// Searches from the newest back, so a macro stored again under the same name replaces the earlier
// one for later definitions. The result points into macros_ and is meant for use before more
// macros are stored.
const MACRO_DEFINITION* APERTURE_READER::FindMacro(std::string_view name) const {
    for (auto it = macros_.rbegin(); it != macros_.rend(); ++it) {
        if (it->name == name) {
            return &*it;
        }
    }
    return nullptr;
}

// Needs inputName and modifiers set by the caller. When a statement fails, the partly built shape
// is dropped and the D-code is not defined.
ApertureOutcome APERTURE_READER::RunApertureDefinition(std::span<const std::string> statements) {
    CUSTOM_SHAPE_BUILDER builder(inputName.empty() ? kEmbeddedName : inputName, kCustomKindGerberX);
    PRIMITIVE_STATE state;
    state.builder = &builder;
    if (!RunStatements(statements, state)) {
        return ApertureOutcome::kAborted;
    }
    return FinishImportedCustomShape(builder, state);
}

// Runs in file order, as a statement can depend on values set before it and a scratch on what was
// painted before it. ParseMacroPrimitive calls back here for nested macros.
bool APERTURE_READER::RunStatements(std::span<const std::string> statements,
                                    PRIMITIVE_STATE& state) {
    for (const std::string& statement : statements) {
        if (!ParseMacroPrimitive(statement, state)) {
            return false;
        }
    }
    return true;
}

void APERTURE_READER::ExpressionError(const QXT_EXCEPTION& e) const {
    if (!e.GetText().empty()) {
        ErrorBoxText(FormatString("Error in definition for D Code %d:\n%s", dcode, e.GetText()));
    }
    // Set even when the exception has no text and no box is shown.
    SetImportAbortFlag();
}

ApertureOutcome APERTURE_READER::ShapeError(std::string_view statement) const {
    ReportError(77, inputName, std::string(statement));
    return ApertureOutcome::kAborted;
}

// Handles a blank statement, a "$" assignment, a macro call or a primitive. False ends the whole
// definition, through all open macro calls; the message, where one is due, has been given by then.
bool APERTURE_READER::ParseMacroPrimitive(std::string_view statement, PRIMITIVE_STATE& state) {
    if (IsBlankText(statement)) {
        return true;
    }
    try {
        // True when the first character that is not blank is '$'. Blank statements have returned
        // already, so the two searches cannot agree by both finding nothing.
        if (statement.find_first_not_of(" \t\r\n") == statement.find('$')) {
            EvaluateMacroExpression(statement, inputName, modifiers, true);
            return true;
        }
        const std::vector<std::string_view> fields = SplitFields(statement, ',');
        const double code = EvaluateMacroExpression(fields[0], inputName, modifiers, true);
        // "122,NAME,x,y" runs another stored macro shifted by x and y. Offsets add up: a call at x
        // 5 inside a call at x 10 draws at 15. The called macro works on the same modifiers, so
        // values it sets remain for the caller.
        if (code == 122) {
            const MACRO_DEFINITION* macro = fields.size() == 4 ? FindMacro(fields[1]) : nullptr;
            if (macro == nullptr || state.depth >= kMacroCallDepthLimit) {
                ShapeError(statement);
                return false;
            }
            const FILE_POINT saved = state.origin;
            state.origin.x += EvaluateMacroExpression(fields[2], inputName, modifiers, true);
            state.origin.y += EvaluateMacroExpression(fields[3], inputName, modifiers, true);
            ++state.depth;
            const bool ok = RunStatements(macro->statements, state);
            --state.depth;
            // Without this, statements after the call would be shifted as well.
            state.origin = saved;
            return ok;
        }
        std::vector<double> values;
        values.reserve(fields.size());
        for (std::string_view field : fields) {
            values.push_back(IsBlankText(field)
                                 ? 0.0
                                 : EvaluateMacroExpression(field, inputName, modifiers, true));
        }
        // The range is tested first because casting a double that an int cannot hold is undefined.
        // A fraction is cut off, so 20.9 counts as 20.
        const int primitive =
            std::abs(code) < kPrimitiveCodeLimit ? static_cast<int>(code) : kNoPrimitive;
        if (!AddPrimitive(primitive, values, state)) {
            if (!state.declined) {
                ShapeError(statement);
            }
            return false;
        }
        return true;
    } catch (const QXT_EXCEPTION& e) {
        ExpressionError(e);
        return false;
    }
}

// v[0] is the code itself, so parameters start at v[1]. False means a malformed or refused
// statement; a primitive too small to draw is left out and still returns true.
bool APERTURE_READER::AddPrimitive(int code, std::span<const double> v, PRIMITIVE_STATE& state) {
    if (code == 3) {
        return true;
    }
    if (v.size() < 2) {
        return false;
    }
    // Codes 6 and 7 have the centre's x in v[1], so they do not use this value and paint
    // throughout.
    const std::uint8_t polarity = v[1] != 0 ? kPrimPaint : kPrimScratch;
    // Chooses the pivot for codes that take a rotation: the macro's origin, or else the
    // primitive's own centre.
    const bool aboutOrigin = x2 || format_.macroRotationCentre != 0;
    const FILE_POINT o = state.origin;
    auto add = [&](std::span<const std::uint8_t> bytes, bool line) {
        // Has to come before the count goes up. Whether the first primitive clears decides on a
        // warning in FinishImportedCustomShape.
        if (state.primitives == 0) {
            state.firstClear = polarity == kPrimScratch;
        }
        ++state.primitives;
        if (line) {
            AddLinePrimitive(*state.builder, bytes, polarity);
        } else {
            state.builder->AddShapePrimitive(bytes, polarity);
        }
    };
    auto at = [&](FILE_POINT p) { return Position(p.x + o.x, p.y + o.y); };
    switch (code) {
    case 1: {
        if (v.size() < 5) {
            return false;
        }
        const std::int32_t diameter = std::abs(Length(v[2]));
        if (diameter >= 1) {
            const FILE_POINT c = Rotated({v[3], v[4]}, v.size() > 5 ? v[5] : 0.0);
            add(CirclePrimitive(diameter, at(c)), false);
            // Remembered so that a macro of just this circle becomes a standard round;
            // FinishImportedCustomShape ignores it once a second primitive is added.
            if (state.primitives == 1 && c.x == 0 && c.y == 0 && polarity == kPrimPaint) {
                state.standard = MakeShape(kShapeRound, diameter, 0);
            }
        }
        return true;
    }
    case 2:
    case 20:
    case 120:
    case 21:
    case 22: {
        const bool vector = code == 2 || code == 20 || code == 120;
        if (v.size() < (vector ? 7u : 6u)) {
            return false;
        }
        FILE_POINT start{v[3], v[4]};
        FILE_POINT end = vector ? FILE_POINT{v[5], v[6]} : FILE_POINT{v[3], v[4]};
        double width = v[2];
        if (!vector) {
            // A rectangle is drawn as a flat-ended line along its middle, as wide as the rectangle
            // is high. Code 21 gives the centre, code 22 the lower left corner. For code 21 with 4
            // by 2 at (1,1) the line runs from (-1,1) to (3,1) with width 2.
            const double lowX = code == 22 ? v[4] : v[4] - v[2] / 2;
            const double lowY = code == 22 ? v[5] : v[5] - v[3] / 2;
            width = v[3];
            start = {lowX, lowY + v[3] / 2};
            end = {lowX + v[2], lowY + v[3] / 2};
        }
        const double rotation = v.size() > (vector ? 7u : 6u) ? v[vector ? 7 : 6] : 0.0;
        const FILE_POINT centre =
            aboutOrigin ? FILE_POINT{} : FILE_POINT{(start.x + end.x) / 2, (start.y + end.y) / 2};
        const lPOINT a = at(RotatedAbout(start, centre, rotation));
        const lPOINT b = at(RotatedAbout(end, centre, rotation));
        // Compared after rounding: a line whose ends fall on the same board point is left out
        // without an error.
        if (a != b) {
            add(LinePrimitive(code == 120 ? kPrimRoundLine : kPrimFlatLine, std::abs(Length(width)),
                              a, b),
                true);
        }
        return true;
    }
    case 4: {
        const double count = v.size() > 2 ? v[2] : -1;
        // The outline has one point more than count, since the start is repeated at the end, and a
        // rotation follows. A count of 4 needs 3 + 10 + 1 = 14 values.
        if (!(count >= 1 && count <= kVertexLimit) ||
            v.size() != 3 + 2 * (static_cast<std::size_t>(count) + 1) + 1) {
            return false;
        }
        std::vector<FILE_POINT> points;
        for (std::size_t i = 3; i + 1 < v.size(); i += 2) {
            points.push_back({v[i], v[i + 1]});
        }
        FILE_POINT centre;
        // The pivot is the middle of the bounding box, not the centre of gravity.
        if (!aboutOrigin) {
            auto [minX, maxX] = std::minmax_element(points.begin(), points.end(),
                                                    [](auto& p, auto& q) { return p.x < q.x; });
            auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
                                                    [](auto& p, auto& q) { return p.y < q.y; });
            centre = {(minX->x + maxX->x) / 2, (minY->y + maxY->y) / 2};
        }
        std::vector<lPOINT> vertices;
        vertices.reserve(points.size());
        for (const FILE_POINT& p : points) {
            const FILE_POINT r = RotatedAbout(p, centre, v.back());
            const double limit = 1e9;
            const double x = (r.x + o.x) * ImportReaderPlacement().unitsPerFileUnit;
            const double y = (r.y + o.y) * ImportReaderPlacement().unitsPerFileUnit;
            // Tested on doubles before at() rounds them to integers; 1e9 lies below the 32-bit
            // limit of 2147483647. The negated form catches NaN too. If the user goes on, the
            // whole outline is left out, not just this point.
            if (!(std::abs(x) <= limit && std::abs(y) <= limit)) {
                return GoOnWithout("Coordinates out of range", state);
            }
            vertices.push_back(at(r));
        }
        add(VertexPrimitive(vertices), false);
        return true;
    }
    case 5: {
        if (v.size() < 6) {
            return false;
        }
        if (!(v[2] >= 3 && v[2] <= kVertexLimit)) {
            ReportError(71, dcode);
            return false;
        }
        const int n = static_cast<int>(v[2]);
        const double rotation = v.size() > 6 ? v[6] : 0.0;
        std::vector<lPOINT> vertices;
        vertices.reserve(static_cast<std::size_t>(n));
        const lPOINT c = at({v[3], v[4]});
        // The rotation turns the vertices about the polygon's own centre. The radius is in board
        // units already, so the points are added to c directly.
        const double radius = std::abs(Length(v[5])) / 2.0;
        for (int i = 0; i < n; ++i) {
            const FILE_POINT p = Rotated({radius, 0}, rotation + i * 360.0 / n);
            vertices.push_back({c.x + RoundToInt(p.x), c.y + RoundToInt(p.y)});
        }
        add(VertexPrimitive(vertices), false);
        return true;
    }
    case 6:
        return AddMoire(v, state);
    case 7:
        return AddThermal(v, state);
    case 121:
        return AddArc(v, state);
    default:
        return false;
    }
}

// True tells the caller to treat the primitive as dealt with although nothing was added. False
// leaves declined set, so that ParseMacroPrimitive does not report the statement as well.
bool APERTURE_READER::GoOnWithout(const char* reason, PRIMITIVE_STATE& state) {
    state.declined = !AskWarning(55, kAskNoDefault, inputName, reason, adText_);
    return !state.declined;
}

bool APERTURE_READER::AddMoire(std::span<const double> v, PRIMITIVE_STATE& state) {
    if (v.size() < 10) {
        return false;
    }
    const FILE_POINT centre{v[1], v[2]};
    const double rotation = v[9];
    const bool aboutOrigin = x2 || format_.macroRotationCentre != 0;
    const FILE_POINT pivot = aboutOrigin ? FILE_POINT{} : centre;
    auto at = [&](FILE_POINT p) {
        const FILE_POINT r = RotatedAbout(p, pivot, rotation);
        return Position(r.x + state.origin.x, r.y + state.origin.y);
    };
    const double rings = std::min(std::floor(v[6]), kVertexLimit);
    for (int i = 0; i < rings; ++i) {
        // Each ring is smaller by twice the thickness plus the space. Diameter 10, thickness 1 and
        // space 0.5 give rings of 10/8, 7/5 and 4/2, then 1/0, a full disc.
        const double outer = v[3] - 2 * i * (v[4] + v[5]);
        const double inner = std::max(outer - 2 * v[4], 0.0);
        // Ends the rings early once they have shrunk away, whatever number the statement asks for.
        if (Length(outer) < 1) {
            break;
        }
        state.builder->AddShapePrimitive(RingPrimitive(Length(outer), Length(inner), at(centre)),
                                         kPrimPaint);
        ++state.primitives;
    }
    // v[8] is the full length of the cross hairs, so each of the two lines reaches half of it
    // either side of the centre.
    const double reach = v[8] / 2;
    const std::int32_t width = std::abs(Length(v[7]));
    if (width >= 1 && Length(reach) >= 1) {
        for (const FILE_POINT arm : {FILE_POINT{reach, 0}, FILE_POINT{0, reach}}) {
            AddLinePrimitive(*state.builder,
                             LinePrimitive(kPrimFlatLine, width,
                                           at({centre.x - arm.x, centre.y - arm.y}),
                                           at({centre.x + arm.x, centre.y + arm.y})),
                             kPrimPaint);
            ++state.primitives;
        }
    }
    return true;
}

bool APERTURE_READER::AddThermal(std::span<const double> v, PRIMITIVE_STATE& state) {
    if (v.size() < 6) {
        return false;
    }
    const double outer = v[3] / 2;
    const double inner = v[4] / 2;
    const double gap = v[5];
    // The arms' edges meet at (gap/2, gap/2), which has to lie inside the outer circle or no
    // quarter is left: with an outer radius of 10 the gap must be under 14.14. The outer radius
    // also has to be above 0 for ThermalQuarter's division.
    if (!(inner >= 0 && outer > inner && gap >= 0 && gap / 2 < outer / std::numbers::sqrt2)) {
        return GoOnWithout("Incorrect thermal parameters", state);
    }
    const FILE_POINT centre{v[1], v[2]};
    const double rotation = v.size() > 6 ? v[6] : 0.0;
    const bool aboutOrigin = x2 || format_.macroRotationCentre != 0;
    for (int quarter = 0; quarter < 4; ++quarter) {
        std::vector<lPOINT> vertices;
        for (const FILE_POINT& p : ThermalQuarter(outer, inner, gap, quarter)) {
            FILE_POINT r = Rotated(p, rotation);
            // The order decides the pivot: moving to the centre before turning swings the thermal
            // round the macro's origin, turning first spins it in place.
            r = aboutOrigin ? Rotated({p.x + centre.x, p.y + centre.y}, rotation)
                            : FILE_POINT{r.x + centre.x, r.y + centre.y};
            vertices.push_back(Position(r.x + state.origin.x, r.y + state.origin.y));
        }
        // Four separate polygons; the gaps are simply left unpainted, so nothing has to be
        // scratched.
        state.builder->AddShapePrimitive(VertexPrimitive(vertices), kPrimPaint);
        ++state.primitives;
    }
    return true;
}

bool APERTURE_READER::AddArc(std::span<const double> v, PRIMITIVE_STATE& state) {
    if (v.size() < 10) {
        return false;
    }
    const std::int32_t width = std::abs(Length(v[2]));
    const lPOINT centre = Position(v[7] + state.origin.x, v[8] + state.origin.y);
    const lPOINT start = Position(v[3] + state.origin.x, v[4] + state.origin.y);
    const lPOINT end = Position(v[5] + state.origin.x, v[6] + state.origin.y);
    // The arc takes its ends relative to the centre, while the centre itself is a position in the
    // shape.
    lARC arc{{start.x - centre.x, start.y - centre.y},
             {end.x - centre.x, end.y - centre.y},
             centre,
             0,
             0};
    try {
        arc.InitArc(v[9] != 0);
    } catch (const BadArcError&) {
        return false;
    }
    // Comes after InitArc, so an impossible arc is an error even when it is too thin to draw.
    if (width < 1) {
        return true;
    }
    const std::uint8_t polarity = v[1] != 0 ? kPrimPaint : kPrimScratch;
    if (state.primitives == 0) {
        state.firstClear = polarity == kPrimScratch;
    }
    state.builder->AddShapePrimitive(ArcLinePrimitive(width, arc), polarity);
    ++state.primitives;
    return true;
}

// Picks the simplest result: the zero-width shape when nothing was added, the standard round for a
// lone circle, else the custom shape.
ApertureOutcome APERTURE_READER::FinishImportedCustomShape(CUSTOM_SHAPE_BUILDER& builder,
                                                           const SHAPE_PROGRESS& state) {
    if (state.primitives == 0) {
        return DefineCurrentAperture(ZeroWidthShape());
    }
    if (state.primitives == 1 && state.standard.kind != kShapeUndefined) {
        return DefineCurrentAperture(state.standard);
    }
    DC_SHAPE shape;
    if (!FinishCustomShape(builder, shape)) {
        return DefineCurrentAperture(ZeroWidthShape());
    }
    // Scratches can leave nothing painted. The user is told only when several primitives were
    // involved; either way the D-code gets the zero-width shape.
    if (!CustomShapeCoversArea(shape)) {
        if (state.primitives > 1) {
            AskWarning(76, kInformOnly, dcode, inputName);
        }
        return DefineCurrentAperture(ZeroWidthShape());
    }
    const ApertureOutcome outcome = DefineCurrentAperture(shape);
    // Given only once the aperture is really defined, so an aborted import does not add this
    // message.
    if (outcome == ApertureOutcome::kDefined && state.firstClear) {
        AskWarning(77, kInformOnly, dcode, inputName);
    }
    return outcome;
}

// Needs dcode set beforehand. With a capture the shape goes to whoever set it and the board stays
// untouched, though definesApertures is set in both cases.
ApertureOutcome APERTURE_READER::DefineCurrentAperture(const DC_SHAPE& shape) {
    definesApertures = true;
    if (capture != nullptr) {
        *capture = shape;
        return ApertureOutcome::kDefined;
    }
    // Set before the call below, which has no argument for the D-code.
    BoardDCodes().currentNumber = static_cast<std::uint32_t>(dcode);
    // Automatic transcoding needs both a definition that comes from a file and the format's flag.
    const bool transcode = fromFile && (format_.flags & kImportAutotranscode) != 0;
    return TranscodeImportedShape(ImportTranscoding(), shape, transcode, kTranscodeTolerance)
               ? ApertureOutcome::kDefined
               : ApertureOutcome::kAborted;
}

} // namespace kv
