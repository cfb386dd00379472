/*
 * Writes the blankout rectangles to a text file and reads them back. Coordinates are divided by
 * the unit factor on the way out and multiplied on the way in, so a file written in inches loads
 * into a metric database and the reverse. Reading is a chain of small parsers that return nothing
 * for bad text, and the first such result stops the read. The functions that take a path also open
 * and close the file, update the blankout list and set the status text.
 */
#include "view/navigate/mask_file.hpp"

#include "foundation/files/text_files.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/line_reading.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace kv::view {

namespace {

constexpr const char* kMaskSignature = "Tessaralon mask file V%d";
constexpr int kMaskFileVersion = 1;
constexpr std::size_t kMaskLineLimit = 120;
constexpr int kMaskDecimals = 6;
constexpr std::string_view kInchName = "inch";
constexpr std::string_view kCmName = "cm";

// Database units in one unit of the file: the database's own unit (inch or
// cm), or the other one scaled by 2.54.
double OwnMaskUnitFactor() {
    // The same MetricDatabase() test picks the unit name in WriteMaskFile; the two have to agree,
    // or the file would be read back at the wrong scale.
    return UnitsToDatabaseFactor(MetricDatabase() ? kUnitsCm : kUnitsInch);
}

std::string NextMaskLine(std::FILE* file) {
    return ReadNonEmptyLine(file, kMaskLineLimit);
}

// The trimmed text after the first '='; none without one.
std::optional<std::string_view> MaskValueOf(std::string_view line) {
    // Whatever stands before the '=' is not compared, so the order of the lines alone decides
    // which value is which.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view value = line.substr(equals + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
        value.remove_prefix(1);
    }
    return value;
}

std::optional<double> MaskFileUnitFactor(std::string_view line) {
    const std::optional<std::string_view> unit = MaskValueOf(line);
    // The comparison is exact and case-sensitive: "Inch" gives no factor.
    if (unit == kInchName) {
        return UnitsToDatabaseFactor(kUnitsInch);
    }
    if (unit == kCmName) {
        return UnitsToDatabaseFactor(kUnitsCm);
    }
    return std::nullopt;
}

std::optional<int> MaskCountOf(std::string_view line) {
    const std::optional<std::string_view> value = MaskValueOf(line);
    int count = 0;
    if (!value || value->empty()) {
        return std::nullopt;
    }
    const char* end = value->data() + value->size();
    const auto [at, error] = std::from_chars(value->data(), end, count);
    // The number must fill the whole value: "12x" stops early, an empty sign or a value beyond int
    // sets the error, and "-1", which from_chars accepts, is refused by the last test.
    if (error != std::errc{} || at != end || count < 0) {
        return std::nullopt;
    }
    return count;
}

// One coordinate in database units; none when the text is no finite number
// or its value lies outside the coordinate range.
std::optional<std::int32_t> MaskCoordinate(const char*& text, double factor) {
    // Reads one number and moves text past it, so repeated calls walk along the line. From "1.5 2"
    // it takes 1.5 and leaves " 2"; "1.5,2" is refused because a blank or the end must follow the
    // number.
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || (*end != '\0' && *end != ' ' && *end != '\t')) {
        return std::nullopt;
    }
    text = end;
    const double units = value * factor;
    // strtod also accepts "inf" and "nan" and returns infinity on overflow. Both tests have to
    // come before the rounding, since such values do not fit a 32-bit integer.
    if (!std::isfinite(units) || std::fabs(units) > kMaxCoordinate) {
        return std::nullopt;
    }
    return RoundToInt(units);
}

// The first four numbers of the line as a rectangle with its corners in
// order; none when the line does not hold one.
std::optional<lRECT> MaskRectangleOf(const std::string& line, double factor) {
    std::array<std::int32_t, 4> values{};
    const char* text = line.c_str();
    for (std::int32_t& value : values) {
        const std::optional<std::int32_t> read = MaskCoordinate(text, factor);
        if (!read) {
            return std::nullopt;
        }
        value = *read;
    }
    const lRECT rect{values[0], values[1], values[2], values[3]};
    // Corners in the wrong order are refused, not swapped. Equal ones pass, so a line or a single
    // point is still a rectangle here.
    if (rect.minx > rect.maxx || rect.miny > rect.maxy) {
        return std::nullopt;
    }
    return rect;
}

bool ReadMaskRectangles(std::FILE* file, std::vector<lRECT>& rects) {
    int version = 0;
    // The written signature serves as the scan pattern too; the result is 1 only when the fixed
    // text matches and a number follows it.
    if (std::sscanf(NextMaskLine(file).c_str(), kMaskSignature, &version) != 1) {
        return false;
    }
    // The line is a temporary that lives until the end of this statement. The parsers return
    // numbers and not views into it, so nothing dangles.
    const std::optional<double> factor = MaskFileUnitFactor(NextMaskLine(file));
    if (!factor) {
        return false;
    }
    const std::optional<int> count = MaskCountOf(NextMaskLine(file));
    if (!count) {
        return false;
    }
    for (int i = 0; i < *count; ++i) {
        const std::string line = NextMaskLine(file);
        // An empty line while rectangles are still due means the count promised more than the file
        // holds.
        if (line.empty()) {
            return false;
        }
        const std::optional<lRECT> rect = MaskRectangleOf(line, *factor);
        if (!rect) {
            return false;
        }
        // Only a single point is dropped; a rectangle with width but no height stays. A dropped
        // one still uses up its line, so fewer rectangles than the count may be stored.
        if (rect->minx != rect->maxx || rect->miny != rect->maxy) {
            rects.push_back(*rect);
        }
    }
    return true;
}

std::string MaskUnitText(double units, double factor) {
    // With a factor of 100000, for example, 250000 units become 2.5.
    return FormatNumberTrimmed(units / factor, kMaskDecimals);
}

std::string MaskCountStatus(std::size_t count, const char* verb, const char* preposition,
                            const std::string& path) {
    return CountText(static_cast<int>(count), "blankout area", verb, false) + " " + preposition +
           " file " + path;
}

} // namespace

void WriteMaskFile(std::FILE* file, const std::vector<lRECT>& rects) {
    const double factor = OwnMaskUnitFactor();
    WriteLineF(file, kMaskSignature, kMaskFileVersion);
    WriteLine(file, std::string("Units=") + std::string(MetricDatabase() ? kCmName : kInchName));
    WriteLineF(file, "Number of masks=%d", static_cast<int>(rects.size()));
    for (const lRECT& rect : rects) {
        WriteLine(file, MaskUnitText(rect.minx, factor) + " " + MaskUnitText(rect.miny, factor) +
                            " " + MaskUnitText(rect.maxx, factor) + " " +
                            MaskUnitText(rect.maxy, factor));
    }
}

bool ReadMaskFile(std::FILE* file, const std::string& path, std::vector<lRECT>& rects) {
    if (!ReadMaskRectangles(file, rects)) {
        ReportError(kErrSyntaxInFile, path);
        return false;
    }
    return true;
}

bool ReadMaskFileAt(const std::string& path, BLANKOUT_LIST& list) {
    std::FILE* file = OpenFileOrReport(path, "rt");
    if (file == nullptr) {
        return false;
    }
    // Cleared only after the file has opened, so a path that cannot be opened leaves the list as
    // it was.
    list.rects.clear();
    const bool read = ReadMaskFile(file, path, list.rects);
    // Done for a failed read as well: the old rectangles are gone and some new ones may be in, so
    // the union made from the old ones no longer fits.
    list.polygons.reset();
    list.flags |= kBlankoutsShown;
    BlankoutViewService().InvalidateBlankouts();
    if (read) {
        SetStatusText(MaskCountStatus(list.rects.size(), "read", "from", path));
    }
    // The close stands first in the condition, so it runs even when the read has failed.
    return CloseFileOrReport(path, file) && read;
}

bool WriteMaskFileAt(const std::string& path, const BLANKOUT_LIST& list) {
    std::FILE* file = OpenFileOrReport(path, "wt");
    if (file == nullptr) {
        return false;
    }
    WriteMaskFile(file, list.rects);
    SetStatusText(MaskCountStatus(list.rects.size(), "written", "to", path));
    return CloseFileOrReport(path, file);
}

} // namespace kv::view
