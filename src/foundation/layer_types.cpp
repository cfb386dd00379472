/*
 * Turns layer type numbers into short codes and back, derives a type from a file name, and reads,
 * writes and strips the drill span, such as L1L4, at the front of a via layer's name. The type
 * numbers are plain integers whose ranges are repeated in the tables, in LayerTypeAbbreviation, in
 * ParseLayerType and in the tests such as IsPlaneLayerType, so a change to one has to be carried
 * to the others. An unknown code parses to -1, while LayerTypeFromFileName answers 255 for a name
 * it cannot place. The span functions rely on IsViaLayerType to decide whether a name may carry a
 * span at all.
 */
#include "foundation/layer_types.hpp"

#include "foundation/files/paths.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/strings.hpp"
#include "foundation/text/tokens.hpp"

#include <array>
#include <regex>

namespace kv {

namespace {

// The position in the array is the type number, so SIG is 0 and SPL is 12; a code inserted in the
// middle would shift all that follow.
constexpr std::array<std::string_view, 13> kFirstCodes = {
    "SIG", "PAD", "DRI", "VIA", "VID", "CPU", "CPL", "SKU", "SKL", "MSU", "MSL", "SPU", "SPL"};

struct CodePair {
    std::string_view code;
    int type;
};

// LayerTypeAbbreviation and ParseLayerType both search this table and stop at the first match, so
// a repeated code or type would break the way there and back.
constexpr CodePair kCodePairs[] = {
    {"OTH", 33},  {"BOL", 34},  {"NFL", 35},  {"STU", 146}, {"STL", 147},
    {"PTH", 135}, {"NTH", 136}, {"BLI", 137}, {"BUR", 138}, {"ROU", 139},
    {"RPE", 140}, {"RNE", 141}, {"RPI", 142}, {"RNI", 143}, {"PLA", 144},
    {"SCG", 145}, {"CMU", 148}, {"CML", 149}, {"BDU", 150}, {"BDL", 151},
};

struct ExtensionRow {
    std::string_view extension;
    int type;
};

constexpr ExtensionRow kExtensions[] = {
    {"DRI", 2},      {"NCD", 2},       {"DRD", 2},       {"DRL", 2},     {"TAP", 2},
    {"TOP", 5},      {"CMP", 5},       {"GTL", 5},       {"BOT", 6},     {"SOL", 6},
    {"GBL", 6},      {"SLK", 7},       {"PLC", 7},       {"GTO", 7},     {"SST", 7},
    {"TSK", 7},      {"TOPSILK", 7},   {"PLS", 8},       {"GBO", 8},     {"SSB", 8},
    {"BSK", 8},      {"BOTSILK", 8},   {"MST", 9},       {"STC", 9},     {"GTS", 9},
    {"SMT", 9},      {"TSM", 9},       {"MSK", 9},       {"TOPMASK", 9}, {"MSB", 10},
    {"STS", 10},     {"GBS", 10},      {"SMB", 10},      {"BSM", 10},    {"BOTMASK", 10},
    {"GTP", 11},     {"SPT", 11},      {"TOPPASTE", 11}, {"TSP", 11},    {"GBP", 12},
    {"SPB", 12},     {"BOTPASTE", 12}, {"BSP", 12},      {"GDD", 33},    {"AST", 33},
    {"ASB", 33},     {"GPT", 33},      {"GPB", 33},      {"FAB", 33},    {"BOTASSY", 33},
    {"TOPASSY", 33}, {"OLN", 34},      {"OUTLINE", 34},  {"GKO", 34},    {"GND", 36},
    {"PWR", 36},
};

// The extension field holds a whole file title here. LayerTypeFromFileName compares it exactly
// with the upper-cased title, so the entries must be in upper case.
constexpr ExtensionRow kNames[] = {
    {"BOTTOM", 6},   {"TOP", 5},           {"MASK_BOT", 10},  {"MASK_TOP", 9},     {"SILK_BOT", 8},
    {"SILK_TOP", 7}, {"SOLDER", 6},        {"COMP", 5},       {"SSTOP", 7},        {"SMTOP", 9},
    {"SMBOT", 10},   {"FABDWG", 33},       {"FAB", 33},       {"BOTTOM MASK", 10}, {"TOP MASK", 9},
    {"TOP SILK", 7}, {"BOTTOM PASTE", 12}, {"TOP PASTE", 11},
};

// Gives base + n when n lies from low to high, else -1: "3" with base 17 and the range 1 to 5
// gives 20.
int NumberedType(std::string_view digits, int base, int low, int high) {
    const int n = LeadingInt(digits);
    return n >= low && n <= high ? base + n : -1;
}

bool AllDigits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (!IsAsciiDigit(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string LayerTypeAbbreviation(int type) {
    if (type >= 0 && type <= 12) {
        return std::string(kFirstCodes[static_cast<std::size_t>(type)]);
    }
    // Four families of five numbers each: for type 24, (24 - 13) / 5 = 2 picks PW and (24 - 13) %
    // 5 + 1 = 2 completes PW2.
    if (type >= 13 && type <= 32) {
        static constexpr const char* kFamilies[] = {"GD%d", "GS%d", "PW%d", "PS%d"};
        return FormatString(kFamilies[(type - 13) / 5], (type - 13) % 5 + 1);
    }
    if (type >= 36 && type <= 134) {
        return FormatString("P%02d", type - 35);
    }
    for (const CodePair& pair : kCodePairs) {
        if (pair.type == type) {
            return std::string(pair.code);
        }
    }
    return {};
}

int ParseLayerType(std::string_view text) {
    // The code below reads text[1] and text.substr(2), which need two characters.
    if (text.size() < 2) {
        return -1;
    }
    for (std::size_t i = 0; i < kFirstCodes.size(); ++i) {
        if (EqualNoCase(text, kFirstCodes[i])) {
            return static_cast<int>(i);
        }
    }
    for (const CodePair& pair : kCodePairs) {
        if (EqualNoCase(text, pair.code)) {
            return pair.type;
        }
    }
    // Reached only when no listed code matches. The bases undo LayerTypeAbbreviation: PW2 gives 22
    // + 2 = 24, and P07 gives 35 + 7 = 42.
    const char second = ToUpperByte(text[1]);
    const std::string_view fromThird = text.substr(2);
    switch (ToUpperByte(text[0])) {
    case 'B':
        if (second != 'D') {
            return -1;
        }
        return text.size() > 2 && ToUpperByte(text[2]) == 'U' ? 150 : 151;
    case 'G':
        if (second == 'D') {
            return NumberedType(fromThird, 12, 1, 5);
        }
        return second == 'S' ? NumberedType(fromThird, 17, 1, 5) : -1;
    case 'P':
        if (second == 'L') {
            return 144;
        }
        if (second == 'T') {
            return 135;
        }
        if (second == 'S') {
            return NumberedType(fromThird, 27, 1, 5);
        }
        if (second == 'W') {
            return NumberedType(fromThird, 22, 1, 5);
        }
        return IsAsciiDigit(text[1]) ? NumberedType(text.substr(1), 35, 1, 99) : -1;
    default:
        return -1;
    }
}

bool IsDrillLayerType(int type) {
    return (type >= 1 && type <= 4) || (type >= 135 && type <= 138);
}

bool IsViaLayerType(int type) {
    return type == 3 || type == 4 || type == 137 || type == 138;
}

// Covers GD1 to GD5, PW1 to PW5 and P01 to P99; the GS and PS families are left out.
bool IsPlaneLayerType(int type) {
    return (type >= 13 && type <= 17) || (type >= 23 && type <= 27) || (type >= 36 && type <= 134);
}

bool IsRoutLayerType(int type) {
    return type >= 139 && type <= 143;
}

bool IsUpperSideLayerType(int type) {
    return type == 5 || type == 7 || type == 9 || type == 11 || type == 148;
}

// Counts the characters of a leading span, blanks before it included, or gives -1 when there is
// none: "L1-L12 Core" gives 6. Both parts need the letter L and at least one digit; blanks,
// hyphens and underscores may stand between them.
int DrillSpanPrefixLength(std::string_view name) {
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < name.size() && IsAsciiDigit(name[i])) {
            ++i;
        }
        return i > start;
    };
    auto letterL = [&] {
        if (i < name.size() && (name[i] == 'L' || name[i] == 'l')) {
            ++i;
            return true;
        }
        return false;
    };
    while (i < name.size() && name[i] == ' ') {
        ++i;
    }
    if (!letterL() || !digits()) {
        return -1;
    }
    while (i < name.size() && (name[i] == ' ' || name[i] == '-' || name[i] == '_')) {
        ++i;
    }
    if (!letterL() || !digits()) {
        return -1;
    }
    return static_cast<int>(i);
}

DrillSpan ParseDrillSpanName(std::string_view name, int type) {
    DrillSpan span;
    if (!IsViaLayerType(type)) {
        return span;
    }
    std::size_t i = name.find_first_not_of(' ');
    if (i == std::string_view::npos || (name[i] != 'L' && name[i] != 'l')) {
        return span;
    }
    // The two ends are filled in turn, so "L2-L5" gives 2 and 5, while "L2 Core" sets from and
    // leaves to at its default.
    span.from = static_cast<std::int32_t>(LeadingInt(name.substr(i + 1)));
    if (span.from < 0) {
        return span;
    }
    ++i;
    while (i < name.size() && IsAsciiDigit(name[i])) {
        ++i;
    }
    while (i < name.size() && (name[i] == ' ' || name[i] == '-' || name[i] == '_')) {
        ++i;
    }
    if (i >= name.size() || (name[i] != 'L' && name[i] != 'l')) {
        return span;
    }
    span.to = static_cast<std::int32_t>(LeadingInt(name.substr(i + 1)));
    return span;
}

bool SetDrillSpanName(std::string& name, const DrillSpan& span) {
    // A span has to run from a lower to a higher number; equal ends are refused too, and the name
    // stays as it was.
    if (span.to <= span.from) {
        return false;
    }
    // n is -1 when the name has no span yet; the whole name is then kept, so "Core" with 1 and 4
    // becomes "L1L4 Core". An existing span is cut off first, so spans do not pile up.
    const int n = DrillSpanPrefixLength(name);
    const std::string rest = n < 1 ? name : name.substr(static_cast<std::size_t>(n));
    name = FormatString("L%dL%d", span.from, span.to) + " " + rest;
    return true;
}

std::string RemoveDrillSpanPattern(std::string_view text) {
    // Static, so that the pattern is compiled on the first call only. Each match is removed,
    // wherever it stands in the text.
    static const std::regex pattern("l\\d+l\\d+");
    return TrimStdString(std::regex_replace(std::string(text), pattern, ""));
}

bool HasDefaultLayerAttributes(std::uint8_t flags, std::uint8_t type, std::uint8_t boardLayer,
                               int layer) {
    // Layer 0 is stored as 255, as in ResetLayerAttributes; the two functions have to change
    // together.
    const int expected = layer == 0 ? 255 : layer;
    return flags == 0x01 && type == 0 && boardLayer == expected;
}

void ResetLayerAttributes(std::uint8_t& flags, std::uint8_t& type, std::uint8_t& boardLayer,
                          int layer) {
    flags = 0x01;
    type = 0;
    boardLayer = static_cast<std::uint8_t>(layer == 0 ? 255 : layer);
}

bool SetLayerDrillSpan(std::string& name, std::uint8_t& type, const DrillSpan& span) {
    std::string copy = name;
    if (!SetDrillSpanName(copy, span)) {
        return false;
    }
    name = std::move(copy);
    // Type 3 is a via type, without which ParseDrillSpanName would ignore the new span.
    type = 3;
    return true;
}

std::string LayerNameWithoutDrillSpan(std::string_view name, int type) {
    const std::string trimmed = TrimStdString(name);
    if (!IsViaLayerType(type)) {
        return trimmed;
    }
    const int n = DrillSpanPrefixLength(trimmed);
    // A name that is nothing but a span is kept whole, so "L1L2" does not become an empty name.
    if (n < 0 || trimmed.size() <= static_cast<std::size_t>(n)) {
        return trimmed;
    }
    return TrimStdString(std::string_view(trimmed).substr(static_cast<std::size_t>(n)));
}

std::string LayerNameKey(std::string_view name, int type, bool lowerCase) {
    std::string key = TrimStdString(GetFileNamePart(name));
    // Lower case comes before the removal because the span pattern knows only a small l: "L1L2
    // Core" is first "l1l2 core", then "core".
    if (lowerCase) {
        for (char& c : key) {
            c = ToLowerByte(c);
        }
    }
    return IsViaLayerType(type) ? RemoveDrillSpanPattern(key) : key;
}

int LayerTypeFromFileName(std::string_view path) {
    // The first match decides: the extension table, GP or GM with digits, the whole title, then
    // the code parser. So "board.GP1" gives 36, "top.xyz" 5, "board.PW2" 24, and a name that fits
    // nowhere 255.
    const std::string_view extension = FindExtension(path);
    for (const ExtensionRow& row : kExtensions) {
        if (EqualNoCase(extension, row.extension)) {
            return row.type;
        }
    }
    if (extension.size() > 2 && AllDigits(extension.substr(2))) {
        if (EqualNoCase(extension.substr(0, 2), "GP")) {
            return 36;
        }
        if (EqualNoCase(extension.substr(0, 2), "GM")) {
            return 33;
        }
    }
    std::string title = StripExtension(GetFileNamePart(path));
    for (char& c : title) {
        c = ToUpperByte(c);
    }
    for (const ExtensionRow& row : kNames) {
        if (title == row.extension) {
            return row.type;
        }
    }
    const int parsed = ParseLayerType(extension);
    return parsed < 0 ? 255 : parsed;
}

// The numbers are those of the code tables above: Signal is SIG at 0, Via is VIA at 3, Rout is ROU
// at 139. PowerGround takes 36, the first of the numbered P types.
LayerTypeKeywordMap MakeLayerTypeKeywordMap() {
    return {
        {"CopperUpper", 5},
        {"CopperLower", 6},
        {"PowerGround", 36},
        {"Signal", 0},
        {"Drill", 2},
        {"Via", 3},
        {"Rout", 139},
        {"BoardOutline", 34},
        {"SilkscreenUpper", 7},
        {"SilkscreenLower", 8},
        {"SoldermaskUpper", 9},
        {"SoldermaskLower", 10},
        {"SolderpasteUpper", 11},
        {"SolderpasteLower", 12},
        {"ComponentUpper", 148},
        {"ComponentLower", 149},
    };
}

} // namespace kv
