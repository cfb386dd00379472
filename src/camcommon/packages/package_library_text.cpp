/*
 * Reads and writes package libraries as text, one record per line: UNITS, PKG and PIN records, and
 * the shapes that follow a PKG or PIN line. LIBRARY_READER shares one current line among its
 * methods; ReadPackage reads on until a line that belongs to the next package and leaves it
 * current for ReadAll. LibraryText builds the whole text with LIBRARY_WRITER, using the same
 * records. ReadLibraryText parses into a list of its own before it adds anything to the caller's.
 * AddDefaultPackage sends built-in text through the same reader.
 */
#include "camcommon/packages/package_library_text.hpp"

#include "camcommon/packages/package_geometry.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/strings.hpp"
#include "foundation/text/tokens.hpp"
#include "geometry/records/poly_record.hpp"
#include "platform/system.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace kv::QXT {

namespace {

using Polygons = std::vector<PackagePolygonPtr>;

bool StartsWith(std::string_view prefix, std::string_view text) {
    return text.substr(0, prefix.size()) == prefix;
}

// Being noreturn, it can close ReadOutlineRecords, which has no return after its loop.
[[noreturn]] void Fail(const char* text) {
    throw std::runtime_error(text);
}

// Radii below half a tenth of a mil are no circle in the inch and metric
// units; micron (and unknown units) keep any radius of at least 0.
double LeastRadius(std::int32_t units) {
    switch (units) {
    case kUnitsInch:
        return 0.00005;
    case kUnitsMil:
        return 0.05;
    case kUnitsCm:
        return 0.000127;
    case kUnitsMm:
        return 0.00127;
    default:
        return 0;
    }
}

// Walks the non-empty trimmed lines. The current line is the last one read;
// at the end it stays, and Next says there is none.
class LIBRARY_READER {
public:
    // The lines are views into text, so the characters behind it must outlive the reader.
    explicit LIBRARY_READER(std::string_view text) {
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            const std::string_view line = TrimSpace(text.substr(0, end));
            if (!line.empty()) {
                lines_.push_back(line);
            }
            // npos + 1 wraps round to 0, so without this case the last line would be taken again
            // without end.
            text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        }
    }

    bool Next() {
        // atEnd_ turns true only on a call past the last line, not when the last line is handed
        // out; ReadAll relies on that to tell a fresh line from one already used.
        if (next_ >= lines_.size()) {
            atEnd_ = true;
            return false;
        }
        current_ = lines_[next_++];
        return true;
    }
    std::string_view Current() const { return current_; }
    void SetCurrent(std::string_view line) { current_ = line; }

    void ReadAll(PackageList& list) {
        // Inches hold until the first UNITS record, and each such record holds for the packages
        // after it. Lines that are neither UNITS nor PKG, such as the writer's # lines, are passed
        // over.
        std::int32_t units = kUnitsInch;
        if (!Next()) {
            return;
        }
        for (;;) {
            if (StartsWith("PKG", current_)) {
                list.Append(std::make_unique<PackageInfo>(ReadPackage(units)));
                // ReadPackage stops on the next PKG or UNITS line, which has to be handled as it
                // stands, so the loop goes round without Next. At the end of the text the current
                // line is an old one and must not be read again.
                if (atEnd_) {
                    return;
                }
                continue;
            }
            if (StartsWith("UNITS", current_)) {
                units = UnitsOf(SplitQuotedTokensAtLeast(current_, 2, '=')[1]);
            }
            if (!Next()) {
                return;
            }
        }
    }

    // The current line must be a PKG record: name, pitch, then minimum x and y, maximum x and y.
    // The shape of the body has to follow on the next line.
    PackageInfo ReadPackage(std::int32_t units) {
        PackageInfo package;
        package.units = units;
        const std::vector<std::string> fields = SplitQuotedTokensAtLeast(current_, 7, ' ');
        // StartsWith also lets a word such as PKGX through; the whole first field settles it.
        if (fields[0] != "PKG") {
            Fail("Expecting PKG");
        }
        package.name = ToAsciiText(fields[1]);
        package.pitch = LeadingDouble(fields[2]);
        package.minX = LeadingDouble(fields[3]);
        package.minY = LeadingDouble(fields[4]);
        package.maxX = LeadingDouble(fields[5]);
        package.maxY = LeadingDouble(fields[6]);
        package.outlines = ReadShape(units);
        // A units record ends the package too: the writer puts one between
        // packages whose units differ.
        while (Next() && !StartsWith("PKG", current_) && !StartsWith("UNITS", current_)) {
            if (!StartsWith("PIN", current_)) {
                continue;
            }
            const std::vector<std::string> pin = SplitQuotedTokensAtLeast(current_, 2, ' ');
            // The seventh field is the electrical type; mechanical pins are no pads.
            const bool mechanical = pin.size() >= 7 && StartsWith("M", pin[6]);
            Polygons shape = ReadShape(units);
            // A pin takes the first polygon of its contour group. One without any, such as a
            // circle below LeastRadius, is left out of the package.
            if (!mechanical && !shape.empty()) {
                package.pins.push_back({ToAsciiText(pin[1]), std::move(shape.front())});
            }
        }
        package.NormalisePinOrder();
        // Corners without width or height count as not given, as in PKG A 0 0 0 0 0, and are taken
        // from the shapes instead. This has to wait until the pins are read.
        if (package.minX == package.maxX || package.minY == package.maxY) {
            package.ComputePackageCorners();
        }
        return package;
    }

private:
    static std::int32_t UnitsOf(const std::string& value) {
        if (value == "MM") {
            return kUnitsMm;
        }
        if (value == "MIL") {
            return kUnitsMil;
        }
        if (value == "CM") {
            return kUnitsCm;
        }
        // The writer names micron packages so.
        if (value == "MICRON") {
            return kUnitsMicron;
        }
        if (StartsWith("I", value)) {
            return kUnitsInch;
        }
        throw std::runtime_error("Unknown units: " + value);
    }

    // On entry the current line is the PKG or PIN record; on return it is the last line of the
    // shape. A contour group can give several polygons, the other records give one at most, and an
    // unknown record gives none.
    Polygons ReadShape(std::int32_t units) {
        if (!Next()) {
            Fail("Expecting outline element");
        }
        Polygons shape;
        const auto vertex = [](double x, double y) {
            return PackagePoint{PointKind::VERTEX, x, y};
        };
        if (current_ == "CT") {
            return ReadContourGroup();
        }
        if (StartsWith("CR", current_)) {
            const auto f = SplitQuotedTokensAtLeast(current_, 4, ' ');
            const double xc = LeadingDouble(f[1]);
            const double yc = LeadingDouble(f[2]);
            const double r = LeadingDouble(f[3]);
            if (r >= LeastRadius(units)) {
                // A single arc that starts and ends at the leftmost point, (0, 0) for CR 1 0 1.
                // LPolyFromPackagePolygon takes the equal ends as a full circle.
                shape.push_back(std::make_unique<PackagePolygon>(PackagePolygon{
                    {vertex(xc - r, yc), {PointKind::CENTERCCW, xc, yc}, vertex(xc - r, yc)}}));
            }
        } else if (StartsWith("SQ", current_)) {
            // Centre and half side: SQ 1 1 0.5 runs from (0.5, 0.5) to (1.5, 1.5).
            const auto f = SplitQuotedTokensAtLeast(current_, 4, ' ');
            const double xc = LeadingDouble(f[1]);
            const double yc = LeadingDouble(f[2]);
            const double h = LeadingDouble(f[3]);
            shape.push_back(std::make_unique<PackagePolygon>(PackagePolygon{
                {vertex(xc - h, yc - h), vertex(xc + h, yc - h), vertex(xc + h, yc + h),
                 vertex(xc - h, yc + h), vertex(xc - h, yc - h)}}));
        } else if (StartsWith("RC", current_)) {
            // Corner, width and height: RC 1 1 3 2 runs from (1, 1) to (4, 3).
            const auto f = SplitQuotedTokensAtLeast(current_, 5, ' ');
            const double x = LeadingDouble(f[1]);
            const double y = LeadingDouble(f[2]);
            const double w = LeadingDouble(f[3]);
            const double h = LeadingDouble(f[4]);
            shape.push_back(std::make_unique<PackagePolygon>(
                PackagePolygon{{vertex(x, y), vertex(x + w, y), vertex(x + w, y + h),
                                vertex(x, y + h), vertex(x, y)}}));
        }
        return shape;
    }

    static bool IsOutlineEnd(std::string_view line) {
        return line == "OE" || StartsWith("OE ", line);
    }

    // Starts with CT as the current line and leaves CE there. Each outline's lines are collected
    // up to its OE before they are parsed; a group without outlines is allowed.
    Polygons ReadContourGroup() {
        Polygons group;
        for (;;) {
            if (!Next()) {
                Fail("Expecting CE");
            }
            if (current_ == "CE") {
                return group;
            }
            if (!StartsWith("OB", current_)) {
                Fail("Expecting OB");
            }
            std::vector<std::string_view> outline{current_};
            do {
                if (!Next()) {
                    Fail("Expecting OE");
                }
                outline.push_back(current_);
            } while (!IsOutlineEnd(current_));
            group.push_back(ReadOutlineRecords(outline));
        }
    }

    static PackagePolygonPtr ReadOutlineRecords(const std::vector<std::string_view>& lines) {
        const auto first = SplitQuotedTokensAtLeast(lines[0], 3, ' ');
        if (first[0] != "OB") {
            Fail("Expecting OB");
        }
        auto polygon = std::make_unique<PackagePolygon>();
        polygon->points.push_back(
            {PointKind::VERTEX, LeadingDouble(first[1]), LeadingDouble(first[2])});
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (IsOutlineEnd(lines[i])) {
                return polygon;
            }
            const auto f = SplitQuotedTokensAtLeast(lines[i], 3, ' ');
            if (f[0] == "OS") {
                polygon->points.push_back(
                    {PointKind::VERTEX, LeadingDouble(f[1]), LeadingDouble(f[2])});
            } else if (f[0] == "OC") {
                if (f.size() < 6) {
                    Fail("At least 6 items for OC");
                }
                const PointKind kind =
                    StartsWith("Y", f[5]) ? PointKind::CENTERCW : PointKind::CENTERCCW;
                // The record names the arc's end before its centre, while the points keep the
                // centre first: after OB 1 0, the line OC 0 1 0 0 N adds CENTERCCW (0, 0) and then
                // VERTEX (0, 1).
                polygon->points.push_back({kind, LeadingDouble(f[3]), LeadingDouble(f[4])});
                polygon->points.push_back(
                    {PointKind::VERTEX, LeadingDouble(f[1]), LeadingDouble(f[2])});
            } else {
                Fail("Expecting OE/OS/OC");
            }
        }
        Fail("Expecting OE");
    }

    std::vector<std::string_view> lines_;
    std::size_t next_ = 0;
    bool atEnd_ = false;
    std::string_view current_;
};

// Sixteen significant digits in the shortest of fixed and exponent form.
std::string Number(double v) {
    // 0.1 comes out as 0.1, where seventeen digits would give 0.10000000000000001.
    return FormatString("%.16g", v);
}

// A name with a blank travels in quotes, which the field splitting takes off.
std::string Field(const std::string& text) {
    if (text.find(' ') != std::string::npos && text.find('"') == std::string::npos) {
        return '"' + text + '"';
    }
    return text;
}

std::string UpperUnitsName(std::int32_t units) {
    std::string name(UnitsName(units));
    for (char& c : name) {
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return name;
}

// Gathers the text in memory; Take moves it out, so that is the last call on a writer.
class LIBRARY_WRITER {
public:
    void Line(std::string_view line) {
        text_ += line;
        text_ += "\r\n";
    }

    // Writable when it starts with a vertex and ends on one.
    static bool IsWritable(const PackagePolygon& polygon) {
        return !polygon.points.empty() && polygon.points.front().kind == PointKind::VERTEX &&
               polygon.points.back().kind == PointKind::VERTEX;
    }

    // Needs a polygon that IsWritable accepts: p[0] is then there, and a last point that is a
    // vertex means that p[i + 1] exists for every centre.
    void Outline(const PackagePolygon& polygon) {
        const std::vector<PackagePoint>& p = polygon.points;
        Line("OB " + Number(p[0].x) + " " + Number(p[0].y) + " I");
        for (std::size_t i = 1; i < p.size(); ++i) {
            if (p[i].kind == PointKind::VERTEX) {
                Line("OS " + Number(p[i].x) + " " + Number(p[i].y));
                continue;
            }
            const PackagePoint& end = p[i + 1];
            Line("OC " + Number(end.x) + " " + Number(end.y) + " " + Number(p[i].x) + " " +
                 Number(p[i].y) + (p[i].kind == PointKind::CENTERCW ? " Y" : " N"));
            ++i;
        }
        Line("OE");
    }

    // Without a writable polygon the group is empty, and the reader then drops the pin it belongs
    // to.
    void ContourGroup(const PackagePolygon* polygon) {
        Line("CT");
        if (polygon != nullptr && IsWritable(*polygon)) {
            Outline(*polygon);
        }
        Line("CE");
    }

    // A circle, square or rectangle by its own record; anything else as a
    // contour group. A pin that does not convert keeps its outline as it is.
    void PinShape(const PackageInfo& package, const PackagePolygon& outline) {
        const double factor = DatabaseFactor(package);
        const std::unique_ptr<lPOLY> poly = LPolyFromPackagePolygon(outline, factor);
        // The coordinates below are divided by factor, so a factor of 0 has to leave here.
        if (!poly || factor == 0) {
            ContourGroup(&outline);
            return;
        }
        std::int32_t circle[5] = {};
        const lRECT& box = poly->box;
        // The circle's centre is in entries 1 and 2 and its radius in 3, in database units. The
        // CR, RC and SQ records thus carry values from the rounded polygon, a contour group the
        // outline's own doubles.
        if (poly->IsCircle(circle)) {
            Line("CR " + Number(circle[1] / factor) + " " + Number(circle[2] / factor) + " " +
                 Number(circle[3] / factor));
        } else if (poly->IsAxisRectangle()) {
            const double w = ExactDifference(box.maxx, box.minx);
            const double h = ExactDifference(box.maxy, box.miny);
            if (w != h) {
                Line("RC " + Number(box.minx / factor) + " " + Number(box.miny / factor) + " " +
                     Number(w / factor) + " " + Number(h / factor));
            } else {
                // SQ takes half the side: a box 100 wide at factor 100 gives 0.5.
                const lPOINT centre = box.Centre();
                Line("SQ " + Number(centre.x / factor) + " " + Number(centre.y / factor) + " " +
                     Number(w / factor / 2));
            }
        } else {
            ContourGroup(&outline);
        }
    }

    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// The placeholder's shapes in millimetres after its PKG line.
constexpr const char* kDefaultPackageText[] = {"CT",
                                               "OB -1.5 -1.5 I",
                                               "OS 1.5 -1.5",
                                               "OS 1.5 1.5",
                                               "OS -1.5 1.5",
                                               "OS -1.5 -1.5",
                                               "OE",
                                               "CE",
                                               "PIN 1",
                                               "CR 0 0.57172 0.05",
                                               "PIN 2",
                                               "CT",
                                               "OB -0.025 0.87182 I",
                                               "OS -0.025 0.70512",
                                               "OC 0 0.68012 0 0.70512 N",
                                               "OC 0.025 0.70512 0 0.70512 N",
                                               "OS 0.025 0.85962",
                                               "OS 0.2498 1.03622",
                                               "OC 0.2583 1.05492 0.23329 1.05501 N",
                                               "OC 0.2583 1.05495 0.23327 1.05495 N",
                                               "OC 0.2508 1.07282 0.23327 1.05495 N",
                                               "OS 0.1353 1.18842",
                                               "OC 0.1167 1.19672 0.1167 1.17172 N",
                                               "OS -0.1167 1.19672",
                                               "OC -0.1353 1.18842 -0.1167 1.17172 N",
                                               "OS -0.251 1.07262",
                                               "OC -0.2583 1.05495 -0.23327 1.05495 N",
                                               "OC -0.2583 1.05492 -0.23327 1.05495 N",
                                               "OC -0.2333 1.02992 -0.2333 1.05492 N",
                                               "OC -0.2156 1.03732 -0.23336 1.05492 N",
                                               "OS -0.1063 1.14672",
                                               "OS 0.1063 1.14672",
                                               "OS 0.1957 1.05722",
                                               "OS -0.0137 0.89272",
                                               "OC -0.025 0.87182 0 0.87181 N",
                                               "OE",
                                               "CE"};

} // namespace

void ReadLibraryText(PackageList& list, std::string_view text) {
    // Parsed in full first, so a text that fails leaves the caller's list as it was.
    PackageList read;
    LIBRARY_READER(text).ReadAll(read);
    for (std::int32_t i = 0; i < read.Count(); ++i) {
        list.Append(std::make_unique<PackageInfo>(std::move(read[i])));
    }
}

void ReadLibraryTextFile(PackageList& list, const std::string& path) {
    const std::optional<std::string> text = ReadRegularFile(path);
    if (!text) {
        throw std::runtime_error("Cannot read: " + path);
    }
    ReadLibraryText(list, *text);
}

std::int32_t LoadLibraryText(PackageList& list, const std::string& path,
                             std::map<int, int>& indexMap) {
    // A file that cannot be read or parsed throws before the merge, with list and indexMap
    // untouched.
    PackageList scratch;
    ReadLibraryTextFile(scratch, path);
    return MergePackages(scratch, list, indexMap);
}

std::string LibraryText(const PackageList& list, std::string_view ctimeStamp) {
    LIBRARY_WRITER out;
    out.Line("# " + std::string(ctimeStamp));
    // Not -1, which already stands for units not known; starting apart from the codes makes the
    // first package with named units write its UNITS record.
    std::int32_t units = -2;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const PackageInfo& package = list[i];
        if (package.units != units && !UnitsName(package.units).empty()) {
            out.Line("UNITS=" + UpperUnitsName(package.units));
            units = package.units;
        }
        out.Line(FormatString("# PKG %d", i));
        out.Line("PKG " + Field(package.name) + " " + Number(package.pitch) + " " +
                 Number(package.minX) + " " + Number(package.minY) + " " + Number(package.maxX) +
                 " " + Number(package.maxY));
        // Written even when the package has no outline to write, as ReadPackage needs a shape
        // after the PKG line. All outlines go into this one group.
        out.Line("CT");
        for (const PackagePolygonPtr& outline : package.outlines) {
            if (LIBRARY_WRITER::IsWritable(*outline)) {
                out.Outline(*outline);
            }
        }
        out.Line("CE");
        for (const PackagePin& pin : package.pins) {
            out.Line("PIN " + Field(pin.name));
            out.PinShape(package, *pin.outline);
        }
    }
    return out.Take();
}

void WriteLibraryText(const PackageList& list, const std::string& path) {
    const std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    std::string_view ctimeStamp;
    if (ctime_r(&now, stamp) != nullptr) {
        // ctime_r ends its 24 characters with a line break, which is cut here because Line adds
        // its own.
        ctimeStamp = std::string_view(stamp).substr(0, 24);
    }
    // The text is complete before ReplaceFile is called, so an exception while building it leaves
    // the file alone.
    if (!platform::FileWriter().ReplaceFile(path, LibraryText(list, ctimeStamp))) {
        throw std::runtime_error("Cannot write: " + path + " (" + std::strerror(errno) + ")");
    }
}

std::int32_t AddDefaultPackage(PackageList& list, const std::string& name) {
    // Field quotes a name with a blank, which would otherwise push the numbers along by one field.
    // The pitch is 0, for not known, and the corners match the outline in kDefaultPackageText.
    std::string text = "PKG " + Field(name) + " 0 -1.5 -1.5 1.5 1.5\n";
    for (const char* line : kDefaultPackageText) {
        text += line;
        text += '\n';
    }
    LIBRARY_READER reader(text);
    // Makes the PKG line current, which ReadPackage expects to find. text stays alive until the
    // package has been built.
    reader.Next();
    return list.Append(std::make_unique<PackageInfo>(reader.ReadPackage(kUnitsMm)));
}

} // namespace kv::QXT
