#include "io/recognise/nc_dialects.hpp"

#include "foundation/text/strings.hpp"
#include "io/text/text_lines.hpp"

#include <cstddef>

namespace kv {

namespace {

// What the NC reader's dialect detection looks at: the first lines, each up
// to 100 characters, up to an empty line.
constexpr int kDialectLines = 9;
constexpr std::size_t kDialectLineSize = 100;
// Lines of the head in which a Wessel file may hold nothing but M codes.
constexpr int kWesselSniffLines = 400;
constexpr int kFirstSiebMeyerVersion = 1000;

enum class GuessedNcDialect { kUndecided, kExcellon, kWessel, kSiebMeyer };

// The number of up to `most` digits at `at`; -1 without a digit.
int CodeNumberAt(std::string_view text, std::size_t at, std::size_t most) {
    int value = -1;
    for (std::size_t n = 0; n < most && at < text.size() && IsAsciiDigit(text[at]); ++n, ++at) {
        value = (value < 0 ? 0 : value * 10) + (text[at] - '0');
    }
    return value;
}

// M and its code of at most two digits after an optional "+".
int MCode(std::string_view line) {
    if (!line.starts_with('M')) {
        return -1;
    }
    return CodeNumberAt(line, line.size() > 1 && line[1] == '+' ? 2 : 1, 2);
}

// The format number of a Sieb & Meyer header line: "%%" (or "%") and up to
// four digits; -1 for any other line.
int SiebMeyerVersion(std::string_view line, bool strict) {
    if (!line.starts_with('%')) {
        return -1;
    }
    const bool twice = line.starts_with("%%");
    if (strict && !twice) {
        return -1;
    }
    return CodeNumberAt(line, twice ? 2 : 1, 4);
}

NUMBER_FORMAT AbsoluteFormat(bool inches, ZeroSuppression zeros, int integers, int decimals) {
    NUMBER_FORMAT format;
    format.inches = inches;
    format.zeros = zeros;
    format.integerDigits = integers;
    format.decimalDigits = decimals;
    format.absolute = true;
    return format;
}

NUMBER_FORMAT SiebMeyerFormat(int version) {
    constexpr bool kInch = true;
    constexpr bool kMetric = false;
    constexpr ZeroSuppression kLeading = kLeadingZerosOmitted;
    constexpr ZeroSuppression kTrailing = kTrailingZerosOmitted;
    if (version % 1000 == 0) {
        return AbsoluteFormat(kMetric, kLeading, 3, version < 3000 ? 2 : 3);
    }
    switch (version % 10) {
    case 1:
        return AbsoluteFormat(kMetric, kLeading, 4, 2);
    case 2:
        return AbsoluteFormat(kMetric, kLeading, 3, 3);
    case 3:
        return AbsoluteFormat(kMetric, kTrailing, 3, 2);
    case 4:
        return AbsoluteFormat(kMetric, kTrailing, 4, 2);
    case 5:
        return AbsoluteFormat(kMetric, kTrailing, 3, 3);
    case 6:
        return AbsoluteFormat(kMetric, kTrailing, 4, 3);
    case 7:
        return AbsoluteFormat(kInch, kLeading, 3, 3);
    case 8:
        return AbsoluteFormat(kInch, kLeading, 2, 4);
    case 9:
        return AbsoluteFormat(kInch, kTrailing, 2, 3);
    default:
        return AbsoluteFormat(kInch, kTrailing, 2, 4);
    }
}

// The NC reader's dialect detection: the first lines, each up to 100
// characters, until one decides or an empty line ends the look.
GuessedNcDialect DetectNcDialect(std::string_view text) {
    TEXT_LINES lines(text);
    std::string_view line;
    for (int n = 0; n < kDialectLines && lines.Next(line); ++n) {
        line = TrimSpace(line.substr(0, kDialectLineSize));
        if (line.empty()) {
            break;
        }
        if (SiebMeyerVersion(line, true) >= kFirstSiebMeyerVersion) {
            return GuessedNcDialect::kSiebMeyer;
        }
        const int code = MCode(line);
        if (code == 48) {
            return GuessedNcDialect::kExcellon;
        }
        if (code == 20 && line.find('X') != std::string_view::npos) {
            return GuessedNcDialect::kWessel;
        }
    }
    return GuessedNcDialect::kUndecided;
}

// Where the line holding `line` begins and the next one begins.
std::size_t LineEnd(std::string_view text, std::size_t at) {
    const std::size_t end = text.find('\n', at);
    return end == std::string_view::npos ? text.size() : end + 1;
}

// The first line beginning "$" at or after `from`, else the end.
std::size_t ToolTableStart(std::string_view text, std::size_t from) {
    std::size_t at = from;
    while (at < text.size()) {
        if (text[at] == '$') {
            return at;
        }
        at = LineEnd(text, at);
    }
    return text.size();
}

} // namespace

std::optional<SIEB_MEYER_FILE> FindSiebMeyerFile(std::string_view text) {
    if (DetectNcDialect(text) != GuessedNcDialect::kSiebMeyer) {
        return std::nullopt;
    }
    // The body begins after the last header line before the tool table.
    const std::size_t tools = ToolTableStart(text, 0);
    std::size_t bodyStart = 0;
    int version = -1;
    for (std::size_t at = 0; at < tools; at = LineEnd(text, at)) {
        const int number =
            SiebMeyerVersion(TrimSpace(text.substr(at, LineEnd(text, at) - at)), false);
        if (number >= 0) {
            version = number;
            bodyStart = LineEnd(text, at);
        }
    }
    if (version < kFirstSiebMeyerVersion) {
        return std::nullopt;
    }
    SIEB_MEYER_FILE file;
    file.stated.format = SiebMeyerFormat(version);
    file.stated.unitsStated = true;
    file.stated.zerosStated = true;
    file.stated.digitsStated = true;
    file.body = text.substr(bodyStart, tools - bodyStart);
    return file;
}

bool IsWessel(std::string_view text) {
    if (DetectNcDialect(text) != GuessedNcDialect::kWessel) {
        return false;
    }
    TEXT_LINES lines(text);
    std::string_view line;
    for (int n = 0; n < kWesselSniffLines && lines.Next(line); ++n) {
        line = TrimSpace(line);
        if (line.empty()) {
            continue;
        }
        if (MCode(line) < 0) {
            return false;
        }
    }
    return true;
}

std::string WesselHitLines(std::string_view text) {
    std::string hits;
    TEXT_LINES lines(text);
    std::string_view line;
    while (lines.Next(line)) {
        line = TrimSpace(line);
        if (MCode(line) == 1) {
            hits.append(line).push_back('\n');
        }
    }
    return hits;
}

} // namespace kv
