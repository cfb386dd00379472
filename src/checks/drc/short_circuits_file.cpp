/*
 * Turns the text of a list of shorts into database points and passes them to the navigator in one
 * replacement. The parser cuts the text into pieces and takes each as a Units line, which sets the
 * scale for the pieces after it, or as a candidate point, kept when both numbers can be read and
 * scaled into range.
 */
#include "checks/drc/short_circuits_file.hpp"

#include "checks/run/dfm_windows.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/strings.hpp"

#include <cmath>
#include <cstdint>

namespace kv {

namespace {

// The largest magnitude a coordinate may have after scaling, in database units.
constexpr double kShortCircuitLimit = 1'000'000'000.0;
// Lines longer than this are read as several.
constexpr std::size_t kShortCircuitLineLength = 120;
// The largest file read: far beyond any real list of shorts.
constexpr std::uint64_t kShortCircuitFileLimit = 256ull << 20;

// The limit lies inside the 32-bit range, so the cast cannot overflow, and the finite test is
// needed because a NaN would pass the comparison. On failure out keeps its old value.
bool ToDatabase(double value, double scale, std::int32_t& out) {
    const double scaled = std::round(value * scale);
    if (!std::isfinite(scaled) || std::fabs(scaled) > kShortCircuitLimit) {
        return false;
    }
    out = static_cast<std::int32_t>(scaled);
    return true;
}

// A data line: two numbers, each followed by a blank or the end.
bool ReadPoint(std::string_view line, double& x, double& y) {
    const LeadingNumber first = ReadLeadingDouble(line);
    if (first.length == 0) {
        return false;
    }
    const std::string_view rest = line.substr(first.length);
    if (!rest.empty() && !IsSpaceByte(rest.front()) && rest.front() != ',') {
        return false;
    }
    // One comma may part the numbers: "1.5,2" leaves ",2" after the first number, and "2" is read
    // as the second.
    const std::string_view second = rest.empty() || rest.front() != ',' ? rest : rest.substr(1);
    const LeadingNumber other = ReadLeadingDouble(second);
    if (other.length == 0) {
        return false;
    }
    x = first.value;
    y = other.value;
    return true;
}

} // namespace

std::vector<lPOINT> ParseShortCircuitsFile(std::string_view text) {
    double scale = UnitsToDatabaseFactor(kUnitsInch);
    std::vector<lPOINT> points;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, std::min(end, kShortCircuitLineLength));
        // The newline goes with a piece that reaches it; a longer line loses just the piece taken,
        // so 130 bytes are read as 120 and then 10. An empty line still removes its newline, which
        // keeps the loop moving.
        text.remove_prefix(line.size() == end ? std::min(end + 1, text.size()) : line.size());
        line = TrimSpace(line);
        if (IsPrefixNoCase("Units", line)) {
            // Without a colon or a known unit word the earlier scale stays in force.
            const std::size_t colon = line.find(':');
            const int code = colon == std::string_view::npos
                                 ? -1
                                 : FindUnitKeyword(TrimSpace(line.substr(colon + 1)));
            if (code >= 0) {
                scale = UnitsToDatabaseFactor(code);
            }
            continue;
        }
        double x = 0;
        double y = 0;
        lPOINT point;
        if (ReadPoint(line, x, y) && ToDatabase(x, scale, point.x) &&
            ToDatabase(y, scale, point.y)) {
            points.push_back(point);
        }
    }
    return points;
}

bool LoadShortCircuitsFile(std::string path, bool setExtension) {
    if (path.empty() || (setExtension && MessageLevel() <= 0)) {
        return false;
    }
    if (setExtension) {
        SetFileExtension(path, "sct");
    }
    std::string text;
    if (!ReadSmallTextFile(path, text, kShortCircuitFileLimit)) {
        return false;
    }
    return DfmWindowsService().ReplaceNavigatorPoints(ParseShortCircuitsFile(text));
}

} // namespace kv
