/*
 * Turns the shape descriptions of an IPC-2581 file into D-codes of the board. The dictionary
 * readers must run before references are resolved: they file a D-code per id in shapes_ and parsed
 * features per id in userPrimitives_. ResolveShape then answers for an element from these maps,
 * building turned, user-defined and hole shapes at first use and caching them in shapes_. New
 * shapes go through FindOrCreateDCodeReporting, which reports one that gets no D-code. A
 * dictionary that names units adds its factor to the unit stack while its entries are read.
 */
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_primitive_adders.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/strings.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/draw_outlines.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/ipc2581/ipc2581_reader.hpp"

#include <cmath>
#include <numbers>
#include <span>
#include <string_view>
#include <vector>

namespace kv {

namespace {

// Tool types of drill holes by plating.
constexpr std::uint8_t kPlatedTool = 0;
constexpr std::uint8_t kNonPlatedTool = 1;
constexpr std::uint8_t kViaTool = 3;

lPOLY PolyOfPoints(std::span<const lPOINT> points) {
    return {points.data(), static_cast<std::int32_t>(points.size())};
}

// Vertices turned by the step about the origin, each from the rounded one before.
std::vector<lPOINT> RegularPolygon(std::int32_t size, int corners) {
    // The first vertex lies straight up at half the size, so the size runs from corner to corner:
    // an octagon of 100 starts at (0, 50) and turns by 45 degrees per vertex.
    std::vector<lPOINT> points{{0, size / 2}};
    for (int i = 1; i < corners; ++i) {
        lPOINT next = points.back();
        next.RotateDegrees(360.0 / corners);
        points.push_back(next);
    }
    return points;
}

// Integer halving makes the side even: a size of 101 gives corners at 50 and a side of 100.
std::vector<lPOINT> SquarePoints(std::int32_t size) {
    const std::int32_t h = size / 2;
    return {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
}

// Division truncates toward zero, so -h / 2 equals -(h / 2) and odd sizes stay symmetric about the
// origin.
std::vector<lPOINT> DiamondPoints(std::int32_t w, std::int32_t h) {
    return {{0, -h / 2}, {w / 2, 0}, {0, h / 2}, {-w / 2, 0}};
}

// The callers let through SQUARE, HEXAGON and OCTAGON alone, so whatever is neither of the first
// two tested here is a square.
std::vector<lPOINT> ShapePoints(std::string_view shape, std::int32_t size) {
    if (shape == "HEXAGON") {
        return RegularPolygon(size, 6);
    }
    if (shape == "OCTAGON") {
        return RegularPolygon(size, 8);
    }
    return SquarePoints(size);
}

// A shape that cannot be finished becomes empty, which FindOrCreateDCodeReporting later answers
// with an error and kNoDCode.
void FinishCustom(CUSTOM_SHAPE_BUILDER& builder, DC_SHAPE& shape) {
    if (!FinishCustomShape(builder, shape)) {
        SetEmptyShape(shape);
    }
}

// Each group of the next chain is added as paint to one custom shape; a null list adds nothing.
void CustomFromGroups(const std::string& name, const lPOLYGROUP* groups, DC_SHAPE& shape) {
    CUSTOM_SHAPE_BUILDER builder(name);
    for (const lPOLYGROUP* g = groups; g != nullptr; g = g->next) {
        AddPolygonPrimitive(builder, *g, kPrimPaint, 0, 0);
    }
    FinishCustom(builder, shape);
}

void CustomFromPoints(const std::string& name, std::span<const lPOINT> points, DC_SHAPE& shape) {
    const lPOLYGROUP group(PolyOfPoints(points));
    CustomFromGroups(name, &group, shape);
}

GroupListPtr GroupOf(std::span<const lPOINT> points) {
    return GroupListPtr(new lPOLYGROUP(PolyOfPoints(points)));
}

// The ring of the shape cut by spokes of the gap's width.
void SpokedRing(const std::string& name, std::string_view kind, std::int32_t outer,
                std::int32_t inner, std::int32_t gap, double startAngle, int spokes,
                DC_SHAPE& shape) {
    GroupListPtr ring = GroupOf(ShapePoints(kind, outer));
    ring->AddHole(new lPOLY(PolyOfPoints(ShapePoints(kind, inner))));
    const double half = outer / 2;
    // The reach is half the diagonal of the outer square, so a spoke at 45 degrees still gets to
    // the corner: an outer size of 100 gives 71.
    const std::int32_t reach = RoundToInt(std::sqrt(2 * half * half));
    GroupListPtr cutters;
    for (int i = 0; i < spokes; ++i) {
        // Spokes run from the center outward, not right across: four of them starting at 45 lie at
        // 45, 135, 225 and 315 degrees.
        const double angle = i * (360.0 / spokes) + startAngle;
        lPOINT end{reach, 0};
        if (angle != 0) {
            end.RotateRadians(angle * std::numbers::pi / 180);
        }
        lPOLY spoke;
        MakeTraceOutline(spoke, 0, 0, end.x, end.y, static_cast<std::uint32_t>(gap), 1);
        // A spoke without an outline adds no cutter, and the ring stays whole at that place.
        if (spoke.count > 0) {
            auto* group = new lPOLYGROUP(std::move(spoke));
            // The new group takes over the list built so far before it becomes the head; releasing
            // first keeps reset from deleting that list.
            group->next = cutters.release();
            cutters.reset(group);
        }
    }
    // The cutters are only lent to the subtraction and are freed when this function returns.
    SubtractPolygonList(ring, cutters.get());
    CustomFromGroups(name, ring.get(), shape);
}

void AddMoireShape(const std::string& name, std::int32_t diameter, std::int32_t ringWidth,
                   std::int32_t ringGap, std::int32_t lineWidth, double lineAngle,
                   DC_SHAPE& shape) {
    CUSTOM_SHAPE_BUILDER builder(name);
    const std::int32_t r = diameter / 2;
    // Two lines through the center, each as long as the diameter, cross at a right angle.
    for (const double angle : {lineAngle, lineAngle + 90}) {
        lPOINT start{-r, 0};
        lPOINT end{r, 0};
        start.RotateDegrees(angle);
        end.RotateDegrees(angle);
        builder.AddShapePrimitive(LinePrimitive(kPrimFlatLine, lineWidth, start, end), kPrimPaint);
    }
    // The gap is the step between ring center lines and must be positive for the loop to end,
    // which is why the caller passes an absolute value. Diameter 100, width 10 and gap 15 give
    // radii 50, 35, 20 and 5: rings of 110/90, 80/60 and 50/30, then a full disc of 20, since its
    // inner size is 0.
    for (std::int32_t radius = r; radius > 0; radius -= ringGap) {
        const std::int32_t outer = 2 * radius + ringWidth;
        const std::int32_t inner = 2 * radius - ringWidth;
        builder.AddShapePrimitive(inner > 0 ? RingPrimitive(outer, inner, {0, 0})
                                            : CirclePrimitive(outer, {0, 0}),
                                  kPrimPaint);
    }
    FinishCustom(builder, shape);
}

bool ReadBool(const pugi::xml_node& element, const char* name) {
    // A missing attribute counts as false.
    return element.attribute(name).as_bool(false);
}

} // namespace

// The factor of a dictionary with units, for as long as its entries are read.
class IPC2581_IMPORT::PUSHED_FACTOR {
public:
    // Pushes only when the dictionary names its units, and pushed_ records that, so that the
    // destructor never removes a factor belonging to an outer scope.
    PUSHED_FACTOR(IPC2581_IMPORT& import, const pugi::xml_node& dictionary) : import_(import) {
        if (const pugi::xml_attribute units = dictionary.attribute("units")) {
            import_.unitFactors_.push_back(import_.ParseUnits(units));
            pushed_ = true;
        }
    }
    ~PUSHED_FACTOR() {
        if (pushed_) {
            import_.unitFactors_.pop_back();
        }
    }
    // A copy would pop the same factor a second time.
    PUSHED_FACTOR(const PUSHED_FACTOR&) = delete;
    PUSHED_FACTOR& operator=(const PUSHED_FACTOR&) = delete;

private:
    IPC2581_IMPORT& import_;
    bool pushed_ = false;
};

std::uint32_t IPC2581_IMPORT::FindOrCreateDCodeReporting(const DC_SHAPE& shape) {
    // An empty shape skips the table and goes straight to kNoDCode, ending in the same error as a
    // shape for which the table yields no D-code.
    const std::uint32_t index =
        shape.kind == kShapeEmpty
            ? kNoDCode
            : FindOrCreateDCodeForShape(BoardDCodes(), shape, kGenEqualAnyFree, kIpcFirstDCode, 0);
    if (index == kNoDCode) {
        messages_.Error("Cannot process shape %s", PackFormatArgs(DescribeDCode(shape)));
    }
    // kNoDCode is returned like an index, so callers may store it under the shape's id.
    return index;
}

void IPC2581_IMPORT::ReadLineDescDictionary(const pugi::xml_node& dictionary) {
    // Must be a named object: its destructor takes the factor off again after the loop.
    const PUSHED_FACTOR factor(*this, dictionary);
    for (const pugi::xml_node entry : dictionary.children("EntryLineDesc")) {
        // Assignment lets a repeated id replace the earlier entry, whereas the emplace calls in
        // this file keep the first one.
        shapes_[entry.attribute("id").value()] = LineDescDCode(entry.child("LineDesc"));
    }
}

void IPC2581_IMPORT::ReadStandardDictionary(const pugi::xml_node& dictionary) {
    const PUSHED_FACTOR factor(*this, dictionary);
    for (const pugi::xml_node entry : dictionary.children("EntryStandard")) {
        const std::string id = entry.attribute("id").value();
        // The first child is taken as the primitive whatever its name; an entry without children
        // has an empty name and ends as unknown. The id also names the custom shape, if one is
        // built.
        shapes_[id] = StandardPrimitiveDCode(entry.first_child(), id);
    }
}

void IPC2581_IMPORT::ReadUserDictionary(const pugi::xml_node& dictionary) {
    const PUSHED_FACTOR factor(*this, dictionary);
    for (const pugi::xml_node entry : dictionary.children("EntryUser")) {
        // Entries without UserSpecial are passed over. The others are kept as parsed features, and
        // a D-code is made only when ResolveShape first meets a reference.
        if (const pugi::xml_node special = entry.child("UserSpecial")) {
            userPrimitives_[entry.attribute("id").value()] = ParseFeatures(special);
        }
    }
}

// Chooses a built-in aperture kind where one fits and otherwise builds a custom shape from
// polygons. Primitives and variants that no branch knows go to Fail; the shape of the others gets
// its D-code at the end.
std::uint32_t IPC2581_IMPORT::StandardPrimitiveDCode(const pugi::xml_node& primitive,
                                                     const std::string& id) {
    const std::string_view kind = primitive.name();
    DC_SHAPE shape;
    if (kind == "Circle") {
        shape = MakeShape(kShapeRound, ReadLength(primitive, "diameter"), 0);
    } else if (kind == "RectCenter") {
        const lPOINT size = ReadPoint(primitive, "width", "height");
        shape = MakeShape(kShapeRect, size.x, size.y);
        SetSquareOrRectangle(shape);
    } else if (kind == "Oval" || kind == "Ellipse") {
        const lPOINT size = ReadPoint(primitive, "width", "height");
        shape = MakeShape(kShapeObround, size.x, size.y);
        SetRoundOrObround(shape);
    } else if (kind == "Thermal") {
        const std::string form = primitive.attribute("shape").value();
        const std::int32_t outer = ReadLength(primitive, "outerDiameter");
        const std::int32_t inner = ReadLength(primitive, "innerDiameter");
        const std::int32_t gap = ReadLength(primitive, "gap");
        const double angle = ReadDouble(primitive, "spokeStartAngle");
        int spokes = primitive.attribute("spokeCount").as_int(0);
        // A missing, zero or negative count means four spokes.
        spokes = spokes <= 0 ? 4 : spokes;
        if (form == "ROUND") {
            MakeThermalShape(shape, {outer, inner, gap, angle, spokes});
        } else if (form == "SQUARE" || form == "HEXAGON" || form == "OCTAGON") {
            // The straight-sided forms have no thermal kind here and are cut out of polygons
            // instead.
            SpokedRing(id, form, outer, inner, gap, angle, spokes, shape);
        } else {
            Fail("Unknown shape for Thermal: %s", form);
        }
    } else if (kind == "RectRound") {
        const lPOINT size = ReadPoint(primitive, "width", "height");
        const std::int32_t radius = ReadLength(primitive, "radius");
        // All four flags must be present and true, as the single radius below applies to the whole
        // shape.
        if (!ReadBool(primitive, "upperRight") || !ReadBool(primitive, "upperLeft") ||
            !ReadBool(primitive, "lowerRight") || !ReadBool(primitive, "lowerLeft")) {
            Fail("Unsupported RectRound type");
        }
        shape = MakeShape(kShapeRoundRect, size.x, size.y);
        shape.data = static_cast<std::uint32_t>(radius);
    } else if (kind == "Donut") {
        const lPOINT size = ReadPoint(primitive, "outerDiameter", "innerDiameter");
        const std::string form = primitive.attribute("shape").value();
        if (form == "ROUND") {
            // The inner diameter goes in as the second size, which a plain circle leaves at 0.
            shape = MakeShape(kShapeRound, size.x, size.y);
        } else if (form == "SQUARE" || form == "HEXAGON" || form == "OCTAGON") {
            GroupListPtr ring = GroupOf(ShapePoints(form, size.x));
            ring->AddHole(new lPOLY(PolyOfPoints(ShapePoints(form, size.y))));
            CustomFromGroups(id, ring.get(), shape);
        } else {
            Fail("Uknown Donut shape: %s", form);
        }
    } else if (kind == "Diamond") {
        const lPOINT size = ReadPoint(primitive, "width", "height");
        // Equal diagonals fit the diamond kind, which takes one size; unequal ones need a polygon
        // of four points.
        if (size.x == size.y) {
            shape = MakeShape(kShapeDiamond, size.x, 0);
        } else {
            CustomFromPoints(id, DiamondPoints(size.x, size.y), shape);
        }
    } else if (kind == "Contour") {
        const GroupListPtr group = ParseContour(primitive);
        CustomFromGroups(id, group.get(), shape);
    } else if (kind == "Butterfly") {
        if (std::string_view(primitive.attribute("shape").value()) == "SQUARE") {
            const std::int32_t h = ReadLength(primitive, "side") / 2;
            // The outline passes through the origin twice and so joins two squares at a corner: a
            // side of 100 gives one from (0,0) to (-50,50) and one from (0,0) to (50,-50).
            const lPOINT points[] = {{0, 0}, {0, h},  {-h, h}, {-h, 0},
                                     {0, 0}, {0, -h}, {h, -h}, {h, 0}};
            CustomFromPoints(id, points, shape);
        } else {
            shape = MakeShape(kShapeTarget, ReadLength(primitive, "diameter"), 4);
        }
    } else if (kind == "Octagon") {
        CustomFromPoints(id, RegularPolygon(ReadLength(primitive, "length"), 8), shape);
    } else if (kind == "Hexagon") {
        CustomFromPoints(id, RegularPolygon(ReadLength(primitive, "length"), 6), shape);
    } else if (kind == "RectCorner") {
        const lPOINT ll = ReadPoint(primitive, "lowerLeftX", "lowerLeftY");
        const lPOINT ur = ReadPoint(primitive, "upperRightX", "upperRightY");
        // The corners are used as written, so this rectangle need not be centered on the origin,
        // unlike RectCenter.
        const lPOINT points[] = {ll, {ur.x, ll.y}, ur, {ll.x, ur.y}};
        CustomFromPoints(id, points, shape);
    } else if (kind == "RectCham") {
        const lPOINT size = ReadPoint(primitive, "width", "height");
        const std::int32_t chamfer = ReadLength(primitive, "chamfer");
        // A zero chamfer would give cutters without area, so the plain rectangle kind serves
        // instead.
        if (chamfer == 0) {
            shape = MakeShape(kShapeRect, size.x, size.y);
            SetSquareOrRectangle(shape);
        } else {
            const std::int32_t w = size.x / 2;
            const std::int32_t h = size.y / 2;
            const lPOINT corners[] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
            GroupListPtr rect = GroupOf(corners);
            const char* const flags[] = {"upperRight", "upperLeft", "lowerRight", "lowerLeft"};
            // Entry i is the corner that flags[i] names; the two arrays must keep the same order.
            const lPOINT at[] = {{w, h}, {-w, h}, {w, -h}, {-w, -h}};
            GroupListPtr cutters;
            for (int i = 0; i < 4; ++i) {
                if (!ReadBool(primitive, flags[i])) {
                    continue;
                }
                // A diamond of twice the chamfer, centered on the corner, reaches one chamfer
                // along both sides. At corner (50,30) with chamfer 10 its points are (50,20),
                // (60,30), (50,40) and (40,30), so the cut runs from (40,30) to (50,20).
                std::vector<lPOINT> diamond = DiamondPoints(2 * chamfer, 2 * chamfer);
                for (lPOINT& p : diamond) {
                    p = p + at[i];
                }
                GroupListPtr cutter = GroupOf(diamond);
                cutter->next = cutters.release();
                cutters = std::move(cutter);
            }
            SubtractPolygonList(rect, cutters.get());
            CustomFromGroups(id, rect.get(), shape);
        }
    } else if (kind == "Moire") {
        const std::int32_t diameter = ReadNonZeroLength(primitive, "diameter");
        const std::int32_t ringWidth = ReadNonZeroLength(primitive, "ringWidth");
        const std::int32_t ringGap = ReadNonZeroLength(primitive, "ringGap");
        const std::int32_t lineWidth = ReadNonZeroLength(primitive, "lineWidth");
        AddMoireShape(id, diameter, ringWidth, std::abs(ringGap), lineWidth,
                      ReadDouble(primitive, "lineAngle"), shape);
    } else if (kind == "Triangle") {
        const lPOINT size = ReadPoint(primitive, "base", "height");
        // Centered on half the height, not on the centroid: base 60 and height 40 give (-30,-20),
        // (30,-20) and (0,20).
        const lPOINT points[] = {
            {-size.x / 2, -size.y / 2}, {size.x / 2, -size.y / 2}, {0, size.y / 2}};
        CustomFromPoints(id, points, shape);
    } else {
        Fail("Unknown EntryStandard: %s", kind);
    }
    return FindOrCreateDCodeReporting(shape);
}

std::uint32_t IPC2581_IMPORT::LineDescDCode(const pugi::xml_node& lineDesc) {
    const std::string lineEnd = ToUpperBytes(lineDesc.attribute("lineEnd").value());
    if (lineEnd != "ROUND") {
        // Another line end is only reported; the line is still given a round D-code.
        messages_.Error("Unknown lineEnd: %s", PackFormatArgs(lineEnd));
    }
    const std::string_view written = lineDesc.attribute("lineWidth").value();
    const std::int32_t width = ScaleLength(ReadLeadingDouble(written).value);
    // A width that scales to zero has no pen of its own and takes the region D-code, without a
    // cache entry.
    if (width == 0) {
        return regionDCode_;
    }
    std::string key = "ROUND\t";
    key += written;
    if (const auto found = shapes_.find(key); found != shapes_.end()) {
        return found->second;
    }
    const std::uint32_t dcode = FindOrCreateDCodeReporting(MakeShape(kShapeRound, width, 0));
    shapes_.emplace(std::move(key), dcode);
    return dcode;
}

// The first source found decides: an inline line description, a line reference, a standard
// primitive, a user primitive, then the plating status of a hole. A reference to an unknown id
// goes to Fail.
std::uint32_t IPC2581_IMPORT::ResolveShape(const pugi::xml_node& element, double rotation,
                                           bool mirror) {
    if (const pugi::xml_node lineDesc = element.child("LineDesc")) {
        return LineDescDCode(lineDesc);
    }
    if (const pugi::xml_node ref = element.child("LineDescRef")) {
        const auto found = shapes_.find(ref.attribute("id").value());
        if (found == shapes_.end()) {
            Fail("Can't find LineDescRef %s", ref.attribute("id").value());
        }
        return found->second;
    }
    if (const pugi::xml_node ref = element.child("StandardPrimitiveRef")) {
        const std::string id = ref.attribute("id").value();
        const bool turned = rotation != 0 || mirror;
        // The orientation is part of the key, so each turn or mirroring gets an entry of its own,
        // while an unturned use has the bare id as key and finds the dictionary's entry directly.
        const std::string key =
            turned ? id + FormatString("\t%g\t%d", rotation, mirror ? 1 : 0) : id;
        if (const auto found = shapes_.find(key); found != shapes_.end()) {
            return found->second;
        }
        // An unturned key is the id itself and has just been missed, so a second search would be
        // pointless.
        const auto own = turned ? shapes_.find(id) : shapes_.end();
        if (own == shapes_.end()) {
            Fail("Can't find StandardPrimitiveRef: %s", id);
        }
        DC_SHAPE copy;
        // The transformation works on a copy, because the table's shape still belongs to the
        // unturned D-code.
        CopyShape(copy, BoardDCodes().Record(own->second).shape, false, 0);
        // A circle looks the same turned or mirrored, so the D-code of the id serves and no new
        // one is made.
        if (copy.kind == kShapeRound) {
            return own->second;
        }
        TransformShapeByAngleThenMirror(copy, rotation, mirror, false);
        const std::uint32_t dcode = FindOrCreateDCodeReporting(copy);
        shapes_.emplace(key, dcode);
        return dcode;
    }
    if (const pugi::xml_node ref = element.child("UserPrimitiveRef")) {
        const std::string id = ref.attribute("id").value();
        if (const auto found = shapes_.find(id); found != shapes_.end()) {
            return found->second;
        }
        const auto primitive = userPrimitives_.find(id);
        if (primitive == userPrimitives_.end()) {
            Fail("Can't find UserPrimitiveRef: %s", id);
        }
        // The polygon lists are copied into one chain, as CustomFromGroups follows next; the
        // parsed originals stay in userPrimitives_.
        GroupListPtr groups;
        for (const GroupListPtr& group : primitive->second->polygons) {
            PrependPolyGroupListCopy(groups, group.get());
        }
        DC_SHAPE shape;
        CustomFromGroups(id, groups.get(), shape);
        const std::uint32_t dcode = FindOrCreateDCodeReporting(shape);
        shapes_.emplace(id, dcode);
        return dcode;
    }
    const std::string plating = element.attribute("platingStatus").value();
    if (!plating.empty()) {
        const std::int32_t diameter = ReadLength(element, "diameter");
        // Diameter and plating together identify a hole: a plated hole and a via of the same
        // diameter get separate entries.
        const std::string key = FormatString("Hole\t%d\t%s", diameter, plating);
        if (const auto found = shapes_.find(key); found != shapes_.end()) {
            return found->second;
        }
        std::uint8_t type = kPlatedTool;
        if (plating == "NONPLATED") {
            type = kNonPlatedTool;
        } else if (plating == "VIA") {
            type = kViaTool;
        } else if (plating != "PLATED") {
            Fail("Unknown platingStatus: %s", plating);
        }
        DC_SHAPE shape = MakeShape(kShapeTool, diameter, 0);
        // The type is set before the D-code search, so that it is part of the shape handed over.
        MarkShapeAsToolType(shape, type);
        const std::uint32_t dcode = FindOrCreateDCodeReporting(shape);
        shapes_.emplace(key, dcode);
        return dcode;
    }
    // A Pin may come without a shape; its caller gets kIpcNoAperture and must tell it from a real
    // D-code. Other elements without a shape go to Fail.
    if (std::string_view(element.name()) == "Pin") {
        return kIpcNoAperture;
    }
    Fail("Cannot determine shape for %s", element.name());
}

} // namespace kv
