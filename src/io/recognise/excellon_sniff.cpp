/*
 * Decides from a text's first lines whether it is NC drill or rout data, and collects the number
 * format the text states about itself. The two entry points walk the lines separately and share
 * only the line tests, so neither leaves state for the other; GuessText calls the reader once the
 * test has passed. Zeros or digits that go unstated keep their flag unset, and CompleteFormat then
 * infers them from the coordinates.
 */
#include "io/recognise/excellon_sniff.hpp"

#include "foundation/text/strings.hpp"
#include "io/text/text_lines.hpp"

#include <cstddef>

namespace kv {

namespace {

// Lines of the head that decide whether a file is NC.
constexpr int kExcellonSniffLines = 400;

bool IsToolLine(std::string_view line) {
    return line.size() > 1 && line[0] == 'T' && IsAsciiDigit(line[1]);
}

// X or Y first, or after a G code of a rout move.
bool IsCoordinateLine(std::string_view line) {
    // A found axis means the line is not empty, so line[0] may be read. In "G00X1Y2" the axis and
    // the first byte outside G and digits are both at 3, so the line counts; "T01X1" does not.
    const std::size_t axis = line.find_first_of("XY");
    return axis != std::string_view::npos &&
           (axis == 0 || (line[0] == 'G' && line.find_first_not_of("G0123456789") == axis));
}

// Upper-case words, numbers and the punctuation of NC statements.
bool IsNcLine(std::string_view line) {
    for (const char c : line) {
        const bool upper = c >= 'A' && c <= 'Z';
        if (!upper && !IsAsciiDigit(c) &&
            std::string_view("+-.,%").find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// ",TZ" or ",LZ" and a digit pattern such as "000.000" after the units.
void ReadUnitsOptions(std::string_view line, STATED_FORMAT& stated) {
    NUMBER_FORMAT& format = stated.format;
    if (line.find(",TZ") != std::string_view::npos) {
        // TZ names the zeros that are kept, so the leading ones are those omitted; LZ is the
        // reverse.
        format.zeros = kLeadingZerosOmitted;
        stated.zerosStated = true;
    } else if (line.find(",LZ") != std::string_view::npos) {
        format.zeros = kTrailingZerosOmitted;
        stated.zerosStated = true;
    }
    const std::size_t point = line.find("0.0");
    if (point == std::string_view::npos) {
        return;
    }
    // The match starts at the zero before the decimal point. In "METRIC,TZ,000.000" point is 12,
    // first is the comma at 9 and last is npos, giving 12 - 9 = 3 and 17 - 12 - 2 = 3 digits.
    const std::size_t first = line.find_last_not_of('0', point);
    const std::size_t last = line.find_first_not_of('0', point + 2);
    format.integerDigits = static_cast<int>(point - first);
    format.decimalDigits =
        static_cast<int>((last == std::string_view::npos ? line.size() : last) - point - 2);
    stated.digitsStated = true;
}

} // namespace

bool IsExcellon(std::string_view text) {
    TEXT_LINES lines(text);
    std::string_view line;
    int tools = 0;
    int coordinates = 0;
    // Blank and comment lines use up the limit too.
    for (int n = 0; n < kExcellonSniffLines && lines.Next(line); ++n) {
        line = TrimSpace(line);
        if (line.empty() || line[0] == ';') {
            continue;
        }
        // Settles the matter at once, unless an earlier line failed IsNcLine.
        if (line == "M48") {
            return true;
        }
        if (!IsNcLine(line)) {
            return false;
        }
        tools += IsToolLine(line) ? 1 : 0;
        coordinates += IsCoordinateLine(line) ? 1 : 0;
    }
    return tools > 0 && coordinates > 0;
}

STATED_FORMAT ReadExcellonFormat(std::string_view text) {
    STATED_FORMAT stated;
    TEXT_LINES lines(text);
    std::string_view line;
    while (lines.Next(line)) {
        line = TrimSpace(line);
        if (IsCoordinateLine(line)) {
            break;
        }
        // Must come before the comment skip, as this statement itself begins with ';'. "2:4" after
        // its 13 bytes gives 2 and 4.
        if (line.starts_with(";FILE_FORMAT=")) {
            const std::string_view digits = line.substr(13);
            if (digits.size() >= 3 && IsAsciiDigit(digits[0]) && digits[1] == ':' &&
                IsAsciiDigit(digits[2])) {
                stated.format.integerDigits = digits[0] - '0';
                stated.format.decimalDigits = digits[2] - '0';
                stated.digitsStated = true;
            }
            continue;
        }
        if (line.empty() || line[0] == ';') {
            continue;
        }
        const bool inch = line.starts_with("INCH") || line.starts_with("M72");
        const bool metric = line.starts_with("METRIC") || line.starts_with("M71");
        if (inch || metric) {
            stated.format.inches = inch;
            stated.unitsStated = true;
            ReadUnitsOptions(line, stated);
        } else if (line == "ICI,ON" || line == "G91") {
            stated.format.absolute = false;
        } else if (line == "ICI,OFF" || line == "G90") {
            stated.format.absolute = true;
        }
    }
    return stated;
}

} // namespace kv
