/*
 * Holds the text rules of NC files: it tells the dialect from a file's first lines, turns unit and
 * tool type words into codes, and reads numbers. DetectNCDialect cuts the bytes into lines and
 * lets DialectOfLine judge them until one decides. The word lookups search a word table by prefix
 * and take the result from a second table at the same index. No state is kept between calls:
 * ParseNCNumber moves the caller's position, and NCUnitFactor asks for the database's resolution
 * and unit system anew.
 */
#include "io/nc/nc_syntax.hpp"

#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/strings.hpp"

#include <array>

namespace kv {

namespace {

// Indexed by the NcDialect value, so the order must follow the enum.
constexpr std::array<std::string_view, 5> kDialectNames = {"Excellon", "Wessel", "Sieb & Meyer",
                                                           "Tyco SmartRouter", "PMJ"};

// The aliases after the five units name them again.
constexpr std::array<std::string_view, 10> kUnitWords = {"inches", "mils", "cm", "mm", "micron",
                                                         "\"",     "mils", "cm", "mm", "um"};
// Runs parallel to kUnitWords: a word added there needs its unit here at the same index.
constexpr std::array<NcUnit, 10> kUnitOfWord = {kUnitInches, kUnitMils,   kUnitCm,   kUnitMm,
                                                kUnitMicron, kUnitInches, kUnitMils, kUnitCm,
                                                kUnitMm,     kUnitMicron};

constexpr std::array<std::string_view, 8> kTypeWords = {
    "Plated", "Non-plated", "Non_plated", "Unplated", "Tooling", "Via", "Rout", "?"};
constexpr std::array<std::uint8_t, 8> kTypeOfWord = {kToolPlated,    kToolNonPlated, kToolNonPlated,
                                                     kToolNonPlated, kToolTooling,   kToolVia,
                                                     kToolRout,      kToolUndefined};

// The dialect detection looks at this many lines of at most this many bytes.
constexpr int kDetectLines = 9;
constexpr std::size_t kDetectLineLength = 100;
constexpr int kSiebMeyerLeastVersion = 1000;
// More digits than a 64-bit value holds are counted, not kept.
constexpr int kMostKeptDigits = 18;

// Reads at most six digits, which keeps the value far inside an int, and returns -1 without any
// digit, so "M" alone matches no code.
int LeadingCode(std::string_view text) {
    int value = 0;
    int digits = 0;
    for (const char c : text) {
        if (!IsAsciiDigit(c) || digits == 6) {
            break;
        }
        value = value * 10 + (c - '0');
        ++digits;
    }
    return digits == 0 ? -1 : value;
}

std::optional<NcDialect> DialectOfLine(std::string_view line) {
    if (line.starts_with("%%") && LeadingCode(line.substr(2)) >= kSiebMeyerLeastVersion) {
        return kDialectSiebMeyer;
    }
    if (line.starts_with('M')) {
        const int code = LeadingCode(line.substr(1));
        if (code == 48) {
            return kDialectExcellon;
        }
        // The code alone does not decide: "M20X5" is taken as Wessel, while "M20" without an X
        // leaves the decision to later lines.
        if (code == 20 && line.find('X') != std::string_view::npos) {
            return kDialectWessel;
        }
    }
    if (IsPrefixNoCase("[Singulation Data]", line) || IsPrefixNoCase("[Tab]", line)) {
        return kDialectTycoSmartRouter;
    }
    return std::nullopt;
}

} // namespace

std::string_view NCDialectName(std::uint8_t dialect) {
    return dialect < kDialectNames.size() ? kDialectNames[dialect] : kDialectNames[0];
}

bool IsReadNCDialect(std::uint8_t dialect) {
    // Relies on the enum order, in which Excellon, Wessel and Sieb & Meyer come first.
    return dialect <= kDialectSiebMeyer;
}

std::optional<NcDialect> DetectNCDialect(std::string_view bytes) {
    std::size_t at = 0;
    for (int n = 0; n < kDetectLines && at < bytes.size(); ++n) {
        std::size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        // The cut shortens only what is judged; the next line is still found from the real line
        // end.
        const std::string_view line = bytes.substr(at, std::min(end - at, kDetectLineLength));
        // An empty line ends the detection, even if a later line would decide.
        if (line.empty()) {
            return std::nullopt;
        }
        if (const std::optional<NcDialect> dialect = DialectOfLine(line)) {
            return dialect;
        }
        at = end + 1;
        // CR LF counts as one line end. Without the extra step the LF would look like an empty
        // line and stop the detection.
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') {
            ++at;
        }
    }
    return std::nullopt;
}

NcUnit LookUpNCUnitWord(std::string_view word) {
    const int index = FindKeywordByPrefix(word, kUnitWords);
    return index < 0 ? kUnitNone : kUnitOfWord[static_cast<std::size_t>(index)];
}

std::uint8_t LookUpNCToolTypeWord(std::string_view word) {
    const int index = FindKeywordByPrefix(word, kTypeWords);
    if (index < 0) {
        // An unknown word and "?" give the same type; IsNCToolTypeWord tells them apart.
        return kToolUndefined;
    }
    return kTypeOfWord[static_cast<std::size_t>(index)];
}

bool IsNCToolTypeWord(std::string_view word) {
    return FindKeywordByPrefix(word, kTypeWords) >= 0;
}

// At a resolution factor of 1 an inch is 25400 units in a metric database and 10000 in an English
// one, and a millimetre is 1000 or about 393.7.
double NCUnitFactor(NcUnit unit) {
    const double resolution = ResolutionFactor();
    const bool metricDatabase = MetricDatabase();
    switch (unit) {
    case kUnitInches:
        return resolution * 10000.0 * (metricDatabase ? 2.54 : 1.0);
    case kUnitMils:
        return resolution * 10.0 * (metricDatabase ? 2.54 : 1.0);
    case kUnitCm:
        return resolution * 10000.0 / (metricDatabase ? 1.0 : 2.54);
    case kUnitMm:
        return resolution * 1000.0 / (metricDatabase ? 1.0 : 2.54);
    case kUnitMicron:
        return resolution / (metricDatabase ? 1.0 : 2.54);
    default:
        return resolution * 10.0;
    }
}

// Leaves the sign out of both values: "-12.5" gives negative, leading 12, decimal 12.5 and digits
// 3. A second point ends the number, and at stays unchanged when nothing is returned.
std::optional<NC_NUMBER> ParseNCNumber(std::string_view text, std::size_t& at) {
    NC_NUMBER number;
    std::size_t i = at;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        number.negative = text[i] == '-';
        ++i;
    }
    double fraction = 0.1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !number.point) {
            number.point = true;
            continue;
        }
        if (!IsAsciiDigit(c)) {
            break;
        }
        ++number.digits;
        const int digit = c - '0';
        if (number.point) {
            number.decimal += digit * fraction;
            fraction /= 10;
            continue;
        }
        // Eighteen digits fit a 64-bit integer whatever they are, nineteen may not. Leading zeros
        // use up places too: "0012" has four leading digits.
        if (number.leadingDigits < kMostKeptDigits) {
            number.leading = number.leading * 10 + digit;
            ++number.leadingDigits;
        }
        number.decimal = number.decimal * 10 + digit;
    }
    if (number.digits == 0) {
        return std::nullopt;
    }
    at = i;
    return number;
}

} // namespace kv
