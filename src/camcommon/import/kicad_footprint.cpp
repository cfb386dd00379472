/*
 * Builds a package from the text of a KiCad footprint: pins from its copper pads, and the outline
 * from the front courtyard lines or, failing those, from the box around the pads. The text is read
 * line by line, not as nested lists, so a pad or courtyard line must hold its whole list. Geometry
 * is worked out in whole database units and stored in the package in millimetres, with f_
 * converting between them. Pads and segments are gathered first; outline, corners and pin order
 * follow after the last line. A file import then merges the package into an existing list.
 */
#include "camcommon/import/kicad_footprint.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "camcommon/packages/package_geometry.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/line_reading.hpp"
#include "foundation/text/strings.hpp"
#include "foundation/text/utf8_text.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/primitives/unit_points.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace kv::QXT {

namespace {

struct SEGMENT {
    lPOINT start;
    lPOINT end;
};

struct PLACED_POINT {
    lPOINT point;
    double angle = 0;
};

[[noreturn]] void Fail(const std::string& message) {
    throw std::runtime_error(message);
}

// Fields of a line at runs of blanks and tabs.
std::vector<std::string> Fields(std::string_view line) {
    // Parentheses stay on their words: a line (pad 1 smd rect (at 0 0) starts with the fields
    // (pad, 1, smd and rect, which is why callers compare with the opening parenthesis.
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsSpaceByte(line[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < line.size() && !IsSpaceByte(line[at])) {
            ++at;
        }
        if (at > start) {
            fields.emplace_back(line.substr(start, at - start));
        }
    }
    return fields;
}

// One surrounding pair of double quotes taken off.
std::string Unquoted(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    return TextAsUtf8(text);
}

// The rest of the line after the keyword's list "(keyword ...". Words that
// merely contain the keyword (a pad named "Data") are no match.
std::string_view AfterKeyword(std::string_view line, const char* keyword) {
    // Searching for at in (attr smd) (at 1 2) passes over (attr, as no blank follows the match
    // there, and returns the text from the blank after (at.
    const std::string opening = std::string("(") + keyword;
    for (std::size_t at = line.find(opening); at != std::string_view::npos;
         at = line.find(opening, at + 1)) {
        const std::size_t end = at + opening.size();
        if (end < line.size() && IsSpaceByte(line[end])) {
            return line.substr(end);
        }
    }
    Fail(std::string("Expecting ") + keyword);
}

// Up to three numbers; each must end at a blank or the list's ')'.
std::vector<double> NumbersOf(std::string_view text) {
    std::vector<double> numbers;
    while (numbers.size() < 3) {
        // For 1.5 2 90) this yields three numbers, and 0.6 1.2) ends at the parenthesis with two.
        // A number that runs into other text, such as 1.5mm, is an error and not the end of the
        // list.
        const LeadingNumber number = ReadLeadingDouble(text);
        if (number.length == 0) {
            break;
        }
        text.remove_prefix(number.length);
        if (number.outOfRange || !std::isfinite(number.value) ||
            (!text.empty() && !IsSpaceByte(text.front()) && text.front() != ')')) {
            Fail("Expecting coordinates");
        }
        numbers.push_back(number.value);
    }
    return numbers;
}

// Reads a single footprint: the pads and segments pile up in its fields, and Read moves the
// package out at the end, so a second text needs a new reader.
class FOOTPRINT_READER {
public:
    PackageInfoPtr Read(std::string_view text);

private:
    PLACED_POINT PointAfter(std::string_view line, const char* keyword) const;
    void ReadCourtyardLine(std::string_view line);
    void ReadPad(std::string_view line, const std::vector<std::string>& fields);
    PackagePolygon Courtyard() const;

    double f_ = UnitsToDatabaseFactor(kUnitsMm);
    PackageInfoPtr package_ = std::make_unique<PackageInfo>();
    std::vector<SEGMENT> courtyard_;
    lRECT padBox_ = kEmptyRect;
};

PLACED_POINT FOOTPRINT_READER::PointAfter(std::string_view line, const char* keyword) const {
    const std::vector<double> numbers = NumbersOf(AfterKeyword(line, keyword));
    if (numbers.size() < 2) {
        Fail("Expecting coordinates");
    }
    const std::optional<lPOINT> point = DoublePointToDatabase({numbers[0], numbers[1]}, kUnitsMm);
    if (!point) {
        Fail("Expecting coordinates");
    }
    return {*point, numbers.size() > 2 ? numbers[2] : 0.0};
}

void FOOTPRINT_READER::ReadCourtyardLine(std::string_view line) {
    if (line.find("F.CrtYd") == std::string_view::npos) {
        return;
    }
    const lPOINT end = PointAfter(line, "end").point;
    const lPOINT start = PointAfter(line, "start").point;
    courtyard_.push_back({start, end});
}

void FOOTPRINT_READER::ReadPad(std::string_view line, const std::vector<std::string>& fields) {
    // A pad without a copper layer, for paste or mask alone, makes no pin; *.Cu matches as well as
    // F.Cu.
    if (line.find(".Cu") == std::string_view::npos) {
        return;
    }
    const std::string name = fields.size() > 1 ? Unquoted(fields[1]) : std::string();
    const PLACED_POINT at = PointAfter(line, "at");
    const lPOINT size = PointAfter(line, "size").point;
    std::int32_t width = size.x;
    std::int32_t height = size.y;
    // At 90 a pad of 1.2 by 0.6 becomes 0.6 wide and 1.2 high, so the shape itself needs no
    // turning.
    if (at.angle == 90) {
        std::swap(width, height);
    }
    // The shape is the pad's own word, after its name and its kind.
    const std::string shapeWord = fields.size() > 3 ? fields[3] : std::string();
    DC_SHAPE shape;
    if (shapeWord == "roundrect") {
        const std::vector<double> ratio = NumbersOf(AfterKeyword(line, "roundrect_rratio"));
        if (ratio.empty()) {
            Fail("Expecting roundrect_rratio");
        }
        SetRoundedRectangle(shape, width, height,
                            static_cast<std::int32_t>(std::round(width * ratio[0])));
    } else if (shapeWord == "rect") {
        shape = MakeShape(kShapeRect, width, height);
        SetSquareOrRectangle(shape);
    } else if (shapeWord == "circle") {
        shape = MakeShape(kShapeRound, width, 0);
    } else if (shapeWord == "oval") {
        shape = MakeShape(kShapeObround, width, height);
        SetRoundOrObround(shape);
    } else {
        Fail("Unknown shape in\n" + std::string(line));
    }
    GroupListPtr groups;
    ShapeToPolyGroups(groups, shape, false);
    // The shape is outlined around the origin first and then moved to the pad's position, so the
    // box taken below is in footprint coordinates.
    TranslatePolyGroupList(groups.get(), at.point);
    PackagePin pin;
    pin.name = name;
    if (groups && groups->polys != nullptr) {
        pin.outline = PolygonFromLPoly(*groups->polys, 1.0 / f_);
        padBox_.Include(groups->polys->box);
    }
    package_->pins.push_back(std::move(pin));
}

// Points closer than a thousandth of the largest coordinate of the two.
bool PointsMatch(lPOINT a, lPOINT b) {
    const auto magnitude = [](std::int32_t v) { return std::abs(static_cast<double>(v)); };
    const double largest =
        std::max({magnitude(a.x), magnitude(a.y), magnitude(b.x), magnitude(b.y)});
    const double distance = a.DistanceTo(b.x, b.y);
    // With a largest coordinate of 100000 the points match below a distance of 100. Two points at
    // the origin match through the first test, as the second would have nothing to divide by.
    return distance == 0 || (largest > 0 && distance * 100 / largest < 0.1);
}

// The courtyard segments chained from the first one's start; the package
// polygon closed on its start, empty when no area.
PackagePolygon FOOTPRINT_READER::Courtyard() const {
    PackagePolygon polygon;
    if (courtyard_.empty()) {
        return polygon;
    }
    std::vector<SEGMENT> left = courtyard_;
    const lPOINT start = left.front().start;
    std::vector<lPOINT> points{start};
    lPOINT current = start;
    while (true) {
        auto next = left.end();
        lPOINT to{};
        for (auto it = left.begin(); it != left.end(); ++it) {
            // Segments may be drawn in either direction, so they are tried from both ends and left
            // by the opposite one; the first match in file order is taken.
            if (PointsMatch(current, it->start)) {
                to = it->end;
            } else if (PointsMatch(current, it->end)) {
                to = it->start;
            } else {
                continue;
            }
            next = it;
            break;
        }
        if (next == left.end()) {
            // No segment goes on from here: the chain is closed by a straight line to its start,
            // and segments not reached are left out.
            points.push_back(start);
            break;
        }
        // Taking the segment out keeps it from being walked back and guarantees that the loop
        // ends, as each round shortens the list or stops.
        left.erase(next);
        points.push_back(to);
        current = to;
        // This comparison is exact. A chain that comes back merely close to its start goes on
        // until no segment matches, and then the start itself is added.
        if (current == start) {
            break;
        }
    }
    double area = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Twice the signed area by the shoelace sum: corners (0,0), (2,0), (2,1), (0,1) and back
        // add up to 4, while a single line traced there and back gives 0. The products may exceed
        // 32 bits, hence the doubles.
        area += static_cast<double>(points[i - 1].x) * points[i].y -
                static_cast<double>(points[i].x) * points[i - 1].y;
    }
    if (area == 0) {
        return polygon;
    }
    for (const lPOINT p : points) {
        polygon.points.push_back({PointKind::VERTEX, p.x / f_, p.y / f_});
    }
    return polygon;
}

PackageInfoPtr FOOTPRINT_READER::Read(std::string_view text) {
    std::istringstream stream{std::string(text)};
    std::string line;
    ReadNonEmptyStreamLine(stream, line);
    const std::vector<std::string> first = Fields(line);
    if (first.size() < 2) {
        Fail(FormatString("Expected at least %d items", 2));
    }
    if (first[0] != "(module") {
        Fail("Expecting module");
    }
    package_->name = Unquoted(first[1]);
    package_->pitch = PitchFromFootprintName(package_->name);
    package_->units = kUnitsMm;
    while (ReadNonEmptyStreamLine(stream, line)) {
        const std::vector<std::string> fields = Fields(line);
        const std::string& word = fields.front();
        if (word == "(fp_line") {
            ReadCourtyardLine(line);
        } else if (word == "(pad") {
            ReadPad(line, fields);
        } else if (word == "(tags") {
            std::string tags = line.substr(line.find("(tags") + 5);
            std::erase_if(tags, [](char c) { return c == '"' || c == ')'; });
            package_->manufacturerPartNumber = TextAsUtf8(tags);
        }
    }
    PackagePolygon courtyard = Courtyard();
    lRECT box = padBox_;
    if (courtyard.points.empty()) {
        if (box.minx > box.maxx) {
            Fail("No data found");
        }
        for (const lPOINT p :
             {lPOINT{box.minx, box.miny}, lPOINT{box.maxx, box.miny}, lPOINT{box.maxx, box.maxy},
              lPOINT{box.minx, box.maxy}, lPOINT{box.minx, box.miny}}) {
            courtyard.points.push_back({PointKind::VERTEX, p.x / f_, p.y / f_});
        }
    } else {
        for (const PackagePoint& p : courtyard.points) {
            // The outline is in millimetres by now, so it is scaled back and rounded to whole
            // database units; the box then covers the pads and the courtyard together.
            box.IncludePoint(static_cast<std::int32_t>(std::round(p.x * f_)),
                             static_cast<std::int32_t>(std::round(p.y * f_)));
        }
    }
    package_->outlines.push_back(std::make_unique<PackagePolygon>(std::move(courtyard)));
    SetCornersFromRect(*package_, box, 1.0 / f_);
    package_->NormalisePinOrder();
    return std::move(package_);
}

} // namespace

double PitchFromFootprintName(std::string_view name) {
    for (std::size_t at = name.find("_P"); at != std::string_view::npos;
         at = name.find("_P", at + 1)) {
        // Looks for _P, digits, a point, optional digits and mm: SOIC_P1.27mm gives 1.27, while
        // _P2mm lacks the point and _Pad the digits, so the search moves on from there.
        std::size_t i = at + 2;
        const std::size_t digits = i;
        while (i < name.size() && IsAsciiDigit(name[i])) {
            ++i;
        }
        if (i == digits || i >= name.size() || name[i] != '.') {
            continue;
        }
        ++i;
        while (i < name.size() && IsAsciiDigit(name[i])) {
            ++i;
        }
        if (name.substr(i, 2) != "mm") {
            continue;
        }
        // The first match decides, as a search for the pattern would.
        return LeadingDouble(name.substr(digits, i - digits));
    }
    return 0;
}

PackageInfoPtr ImportKicadFootprint(std::string_view text) {
    return FOOTPRINT_READER().Read(text);
}

std::int32_t ImportFootprintFile(PackageList& packages, const std::string& path,
                                 std::map<int, int>& indexMap) {
    const std::optional<std::string> bytes = ReadRegularFile(path);
    if (!bytes) {
        throw std::runtime_error("Cannot read " + path);
    }
    // The footprint is parsed into a list of its own, so an error in the text is thrown before the
    // target list is touched.
    PackageList scratch;
    scratch.Append(ImportKicadFootprint(*bytes));
    return MergePackages(scratch, packages, indexMap);
}

} // namespace kv::QXT
