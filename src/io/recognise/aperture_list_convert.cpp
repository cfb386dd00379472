/*
 * Converts plain-text aperture lists into environment files. One entry point takes the list's path
 * from the parameter text, the other tries names beside the Gerber file, and both go through
 * ConvertListFile, which reads the list, has ApertureListEnvironment build the text and stores it
 * in a temporary file named in the parameters. Each line is parsed on its own: its tokens decide
 * the layout, and its sizes are brought to inches before the output unit is applied. An unusable
 * aperture line is skipped with a reason while the others still convert.
 */
#include "io/recognise/aperture_list_convert.hpp"

#include "foundation/files/case_folded_names.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/numbers/field_checks.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/strings.hpp"
#include "foundation/text/tokens.hpp"
#include "platform/system.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kMilPerInch = 1000.0;
constexpr double kCmPerInch = 2.54;
constexpr std::uint8_t kMetricModeBit = 0x04;
constexpr std::string_view kFileNameKey = "FileName";
constexpr const char* kListExtensions[] = {".apr", ".whl", ".rep", ".lst", ".txt"};

// Kind codes of the environment file.
enum AptKind : int {
    kAptRound = 0,
    kAptSquare = 1,
    kAptRect = 2,
    kAptObround = 3,
    kAptOctagon = 16,
    kAptRoundRect = 17,
};

struct APERTURE_LINE {
    int number = 0;
    int kind = kAptRound;
    // Inches.
    double x = 0;
    double y = 0;
    double radius = 0;
    ApertureListLayout layout = ApertureListLayout::kNone;
};

// Expects lower case and matches whole words. Without a match the caller treats the line as no
// aperture line and reports nothing.
std::optional<int> KindOfWord(const std::string& word) {
    if (word == "round" || word == "rounded" || word == "draw" || word == "circle" || word == "c") {
        return kAptRound;
    }
    if (word == "square" || word == "s") {
        return kAptSquare;
    }
    if (word == "rectangle" || word == "rectangular" || word == "rect" || word == "r") {
        return kAptRect;
    }
    if (word == "oblong" || word == "oval" || word == "obround" || word == "o") {
        return kAptObround;
    }
    if (word == "octagon") {
        return kAptOctagon;
    }
    if (word == "roundrect") {
        return kAptRoundRect;
    }
    return std::nullopt;
}

// How many numbers of a line belong to the shape; the third one of a rounded rectangle is its
// corner radius.
std::size_t SizesOfKind(int kind) {
    switch (kind) {
    case kAptRect:
    case kAptObround:
        return 2;
    case kAptRoundRect:
        return 3;
    default:
        return 1;
    }
}

// A whole number token, "mm" after it marking millimetres.
bool ParseListNumber(std::string token, double& value, bool& millimetres) {
    // A bare "mm" is left as it is and then fails as a number. The flag is set but never cleared,
    // so one marked token makes the whole line millimetres.
    if (token.size() > 2 && token.ends_with("mm")) {
        token.resize(token.size() - 2);
        millimetres = true;
    }
    char* end = nullptr;
    value = std::strtod(token.c_str(), &end);
    // The whole token has to be used up: "12a" stops at the letter and is refused.
    return !token.empty() && end == token.c_str() + token.size();
}

// "Phi=180.00M-0" gives 180; "R=0.04mm" 0.04.
double KeyValueNumber(const std::string& token, std::size_t keyLength) {
    // The conversion stops at the first character that cannot continue the number, which drops any
    // suffix; a value with no number at its start gives 0.
    return std::strtod(token.c_str() + keyLength, nullptr);
}

// The D-code token's digits without leading zeros ("D010" gives "10"), or
// nothing when it is no D-code.
std::optional<std::string> DCodeDigits(const std::string& token) {
    if (token.size() < 2 || (token[0] != 'D' && token[0] != 'd') ||
        token.find_first_not_of("0123456789", 1) != std::string::npos) {
        return std::nullopt;
    }
    // For "D000" there is no digit but zero, so the minimum picks the last character and the
    // result is "0", not an empty string.
    const std::size_t first = std::min(token.find_first_not_of('0', 1), token.size() - 1);
    return token.substr(first);
}

std::optional<int> DCodeInRange(const std::string& digits) {
    // The length is tested first because stoi throws on a number too big for an int; leading zeros
    // are already gone, so they don't count against it.
    if (digits.size() > std::to_string(kHighestDCode).size()) {
        return std::nullopt;
    }
    const int number = std::stoi(digits);
    if (number < kLowestDCode || number > kHighestDCode) {
        return std::nullopt;
    }
    return number;
}

// A size the database can hold, inches.
bool SizeInRange(double inches) {
    // The finite test matters because strtod also accepts "inf" and "nan". The limit is compared
    // in database units, so it depends on the current resolution.
    return std::isfinite(inches) && inches >= 0 &&
           inches * UnitsToDatabaseFactor(kUnitsInch) <= kMaxCoordinate;
}

// A number of the line with its text as written.
struct LIST_NUMBER {
    double value = 0;
    std::string text;
};

// One line of a list: an aperture, a line of no known layout (neither set),
// or an aperture line skipped for the reason given.
struct LIST_LINE {
    std::optional<APERTURE_LINE> aperture;
    std::string problem;
};

LIST_LINE Skipped(const char* format, const std::string& text) {
    return {std::nullopt, FormatString(format, text)};
}

// Collects all tokens first and interprets them afterwards, because a later "mm" or Flash word
// changes the unit of sizes already read. The kind must be final before the sides are chosen, and
// the quarter turn comes last. An empty result means no aperture line, a problem text means one
// that is skipped.
LIST_LINE ParseApertureLine(const std::string& line) {
    std::istringstream words(line);
    std::string first;
    std::string shape;
    if (!(words >> first >> shape)) {
        return {};
    }
    const std::optional<std::string> digits = DCodeDigits(first);
    const std::optional<int> kind = KindOfWord(ToLowerBytes(shape));
    if (!digits || !kind) {
        return {};
    }
    const std::optional<int> number = DCodeInRange(*digits);
    if (!number) {
        return Skipped("D-code %s is out of range", *digits);
    }
    APERTURE_LINE result;
    result.number = *number;
    result.kind = *kind;
    std::vector<LIST_NUMBER> sizes;
    std::optional<double> angle;
    std::optional<LIST_NUMBER> radius;
    bool millimetres = false;
    bool altium = false;
    for (std::string token; words >> token;) {
        const std::string lower = ToLowerBytes(token);
        // Lets "20 x 30" read as two sizes.
        if (lower == "x") {
            continue;
        }
        if (lower.starts_with("phi=")) {
            angle = KeyValueNumber(token, 4);
        } else if (lower.starts_with("r=")) {
            radius = LIST_NUMBER{KeyValueNumber(token, 2), token.substr(2)};
        } else if (lower == "flash" || lower == "line") {
            // Numbers after this word are the angle: "D10 Rounded 60 40 Flash 90" has the sizes 60
            // and 40 and the angle 90.
            altium = true;
        } else {
            double value = 0;
            // The lower-cased token is parsed so that "MM" counts as well, while messages keep the
            // text as written.
            if (!ParseListNumber(lower, value, millimetres)) {
                return Skipped("size %s is not a number", token);
            }
            if (altium) {
                angle = value;
            } else {
                sizes.push_back({value, token});
            }
        }
    }
    const std::size_t wanted = SizesOfKind(result.kind);
    if (sizes.empty()) {
        return Skipped("D%s has no size", *digits);
    }
    double scale = 1.0;
    if (millimetres) {
        result.layout = ApertureListLayout::kTargetApr;
        scale = 1.0 / kMmPerInch;
        // Surplus numbers are dropped here, not taken as an angle as in the unmarked layouts
        // below.
        sizes.resize(std::min(sizes.size(), wanted == 1 ? std::size_t{2} : wanted));
    } else if (altium) {
        result.layout = ApertureListLayout::kAltium;
        scale = 1.0 / kMilPerInch;
        sizes.resize(std::min(sizes.size(), std::size_t{2}));
        // Unequal sizes make a round aperture an obround: 60 and 40 mil become 0.06 by 0.04 inch,
        // while 60 and 60 stay round. This must precede the choice of sides, which goes by the
        // kind.
        if (result.kind == kAptRound && sizes.size() == 2 && sizes[0].value != sizes[1].value) {
            result.kind = kAptObround;
        }
    } else {
        result.layout =
            first[1] == '0' ? ApertureListLayout::kTargetWhl : ApertureListLayout::kGeneric;
        if (sizes.size() > wanted) {
            // The first number past the shape's own is the angle, replacing one given as "Phi=":
            // "D12 Rect 0.06 0.04 90" keeps two sizes and turns by 90.
            angle = sizes[wanted].value;
            sizes.resize(wanted);
        }
    }
    // An explicit "R=" value wins over a third size.
    if (result.kind == kAptRoundRect && !radius && sizes.size() > 2) {
        radius = sizes[2];
    }
    const bool twoSides = SizesOfKind(result.kind) > 1 && sizes.size() > 1;
    // Only numbers that reach the record are checked, so an ignored extra size cannot cost the
    // line. The pointers stay good because sizes is not changed after this.
    std::vector<const LIST_NUMBER*> used{&sizes[0]};
    if (twoSides) {
        used.push_back(&sizes[1]);
    }
    if (result.kind == kAptRoundRect && radius) {
        used.push_back(&*radius);
    }
    for (const LIST_NUMBER* size : used) {
        if (!SizeInRange(size->value * scale)) {
            return Skipped("size %s is out of range", size->text);
        }
    }
    result.x = sizes[0].value * scale;
    result.y = (twoSides ? sizes[1].value : 0) * scale;
    if (result.kind == kAptRoundRect) {
        result.radius = (radius ? radius->value : 0) * scale;
    }
    // Sign and half turns make no difference to the sides, so -90 and 270 both give 90 and swap
    // them; angles such as 0, 45 or 180 leave them as read.
    const double quarter = angle ? std::fmod(std::fabs(*angle), 180.0) : 0;
    if (SizesOfKind(result.kind) > 1 && quarter == 90.0) {
        std::swap(result.x, result.y);
    }
    return {result, {}};
}

// Fills params in stages: the skipped lines as soon as the list is read, even if no line was good,
// and the remaining results only once the environment is on disk.
bool ConvertListFile(const std::string& path, APT_CONVERT_PARAMS& params) {
    const std::optional<FILE_BYTES> bytes = ReadRegularFileBytes(path);
    if (!bytes) {
        return false;
    }
    CONVERTED_APERTURE_LIST converted = ApertureListEnvironment(bytes->View(), params);
    params.skippedLines = std::move(converted.skipped);
    if (converted.environment.empty()) {
        return false;
    }
    std::string environment = MakeTempFileName("env");
    if (environment.empty()) {
        return false;
    }
    if (!platform::FileWriter().ReplaceFile(environment, converted.environment)) {
        // On failure the caller gets no path to remove, so the temporary file has to be deleted
        // here.
        DeleteFileAndClear(environment);
        return false;
    }
    params.environmentPath = environment;
    params.lastResult = static_cast<std::uint8_t>(converted.layout);
    // Combined with the old value, so a permission the caller already gave survives a list without
    // such codes.
    params.lowDCodesAllowed =
        static_cast<std::uint8_t>(params.lowDCodesAllowed | converted.lowDCodes);
    std::string kept = path;
    // A comma followed by a blank separates items in these texts, so commas of the path are kept
    // as tabs until GetFileNameValue restores them.
    std::replace(kept.begin(), kept.end(), ',', '\t');
    params.description = std::string(kFileNameKey) + "=" + kept;
    return true;
}

} // namespace

CONVERTED_APERTURE_LIST ApertureListEnvironment(std::string_view list,
                                                const APT_CONVERT_PARAMS& format) {
    // Parsed sizes are inches whatever the layout, so this is the only output conversion: 0.1 inch
    // is written as 0.254 when the metric bit is set.
    const double unit = (format.gerberFlags & kMetricModeBit) != 0 ? kCmPerInch : 1.0;
    CONVERTED_APERTURE_LIST converted;
    std::string records;
    // Large enough for two integers and three lengths, as "%.10g" gives at most 17 characters.
    char record[160];
    std::istringstream lines{std::string(list)};
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        const LIST_LINE parsed = ParseApertureLine(line);
        if (!parsed.problem.empty()) {
            converted.skipped.push_back(FormatString("Line %d: %s", lineNumber, parsed.problem));
        }
        if (!parsed.aperture) {
            continue;
        }
        const APERTURE_LINE& aperture = *parsed.aperture;
        // Only the first good line sets the reported layout; later lines may differ, and each has
        // been scaled by its own.
        if (converted.layout == ApertureListLayout::kNone) {
            converted.layout = aperture.layout;
        }
        converted.lowDCodes = converted.lowDCodes || (aperture.number >= 4 && aperture.number <= 9);
        if (aperture.kind == kAptRoundRect) {
            std::snprintf(record, sizeof record, "%d 17 %.10g %.10g %.10g\n", aperture.number,
                          aperture.x * unit, aperture.y * unit, aperture.radius * unit);
        } else {
            std::snprintf(record, sizeof record, "%d %d %.10g %.10g\n", aperture.number,
                          aperture.kind, aperture.x * unit, aperture.y * unit);
        }
        // Records keep the order of the list, and a D-code defined twice gives two records.
        records += record;
    }
    // The environment stays empty, which ConvertListFile takes as failure, but the reasons for
    // skipped lines are still returned.
    if (records.empty()) {
        return converted;
    }
    std::snprintf(record, sizeof record, "[<4\naperture list\n%d %d %d\n", format.integerDigits,
                  format.decimalDigits, format.gerberFlags);
    converted.environment = record + records + "0\n0\n18688 20736 20224\n0 0 0 \n0 0 \n]\n";
    return converted;
}

bool Quenbrisk(APT_CONVERT_PARAMS& params) {
    const std::string path = GetFileNameValue(params.text);
    return !path.empty() && ConvertListFile(path, params);
}

bool AutoQuenbrisk(APT_CONVERT_PARAMS& params) {
    const std::string folder = GetFolderPart(params.gerberPath);
    const std::string base = StripExtension(GetFileNamePart(params.gerberPath));
    // The order decides when several lists exist. One that cannot be read or has no good line
    // passes the search on to the next, and each list read replaces the skipped lines of the one
    // before.
    for (const char* extension : kListExtensions) {
        const std::string list = FindPathIgnoringCase(folder + base + extension);
        if (!list.empty() && ConvertListFile(list, params)) {
            return true;
        }
    }
    // Finding no list is not an error. environmentPath is not cleared here, so a caller that tests
    // it must pass it in empty.
    return true;
}

std::string ApertureConversionText(const std::string& path) {
    std::string kept = path;
    std::replace(kept.begin(), kept.end(), ',', '\t');
    // GetFileNameValue can read the path back from this text, since the appended item begins after
    // the separator.
    return std::string(kFileNameKey) + "=" + kept + ", AutoLoad=False";
}

std::string GetFileNameValue(const std::string& text) {
    std::size_t start = 0;
    // The bound includes the end so that empty text and a trailing separator still give one empty
    // item; after the last item start lies past the end and the loop stops.
    while (start <= text.size()) {
        // Only a comma with a blank after it separates, so "FileName=a,b" yields "a,b".
        std::size_t end = text.find(", ", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string_view item(text.data() + start, end - start);
        // Splits at the first equals sign, so a path may hold others; the first matching key wins,
        // in upper or lower case.
        const std::size_t sign = item.find('=');
        if (sign != std::string_view::npos &&
            ToLowerBytes(TrimStdString(item.substr(0, sign))) == ToLowerBytes(kFileNameKey)) {
            std::string value = TrimStdString(item.substr(sign + 1));
            std::replace(value.begin(), value.end(), '\t', ',');
            return value;
        }
        start = end + 2;
    }
    return {};
}

} // namespace kv
