/*
 * Reads and writes lengths, areas and percentages as a number with an optional unit word.
 * ParseNumberText reads the number and ParseUnitName the word after it; a word it does not know
 * falls back on the caller's default unit. Formatting goes the other way and can leave the unit
 * out when it is the one the reader assumes, or when the value is 0. ParseUnitName matches the
 * start of the word, ignoring case, and reports how many characters it used, 0 when it finds no
 * unit.
 */
#include "foundation/numbers/unit_words.hpp"

#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/strings.hpp"

#include <utility>

namespace kv {

namespace {

char LowerAt(std::string_view text, std::size_t i) {
    // A read past the end gives '\0', so the parsers can look ahead without length checks and test
    // for the end like any other character.
    return i < text.size() ? ToLowerByte(text[i]) : '\0';
}

int Unit(int code, int used, int& length) {
    length = used;
    return code;
}

int ParseInchWord(std::string_view text, int& length) {
    constexpr std::string_view kRest = "ches";
    int used = 2;
    // Takes as much of "ches" as is there: "in", "inc" and "inches" are all inches, with 2, 3 and
    // 6 characters used.
    while (static_cast<std::size_t>(used - 2) < kRest.size() &&
           LowerAt(text, static_cast<std::size_t>(used)) ==
               kRest[static_cast<std::size_t>(used - 2)]) {
        ++used;
    }
    return Unit(kUnitsInch, used, length);
}

int ParseMWord(std::string_view text, int& length) {
    switch (LowerAt(text, 1)) {
    case '\0':
        // A lone "m" is mil, not a metric unit, and only when the text ends there.
        return Unit(kUnitsMil, 1, length);
    case 'm':
        return Unit(kUnitsMm, 2, length);
    case 'i':
        switch (LowerAt(text, 2)) {
        case 'l':
            return Unit(kUnitsMil, LowerAt(text, 3) == 's' ? 4 : 3, length);
        case 'c':
            // At most "micr" is consumed, so "micron" reports a length of 4.
            return Unit(kUnitsMicron, LowerAt(text, 3) == 'r' ? 4 : 3, length);
        default:
            return Unit(kUnitsMil, 2, length);
        }
    default:
        return Unit(kNoUnits, 0, length);
    }
}

// An 'e' between a number and its exponent digits, as in "5e-05": never the
// start of a unit word, as no unit word begins with e.
bool IsExponentSign(std::string_view text, std::size_t i) {
    // In "5e-05mm" the e is passed over and the unit starts at the first m; in "5e" no digit
    // follows, so the e starts a word.
    if (ToLowerByte(text[i]) != 'e' || i == 0 ||
        !(IsAsciiDigit(text[i - 1]) || text[i - 1] == '.')) {
        return false;
    }
    std::size_t next = i + 1;
    if (next < text.size() && (text[next] == '+' || text[next] == '-')) {
        ++next;
    }
    return next < text.size() && IsAsciiDigit(text[next]);
}

// The unit word starts at the first letter or double quote after the number.
std::size_t UnitWordStart(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '"') &&
            !IsExponentSign(text, i)) {
            return i;
        }
    }
    return text.size();
}

int UnitOrDefault(std::string_view word, int defaultUnits) {
    int length = 0;
    const int code = ParseUnitName(word, length);
    // The length is dropped, so characters after a recognized unit do not matter: "mmx" still
    // gives kUnitsMm.
    return code == kNoUnits ? defaultUnits : code;
}

std::string WithUnitName(std::string text, int code) {
    const std::string_view name = UnitsName(code);
    if (!name.empty()) {
        text += ' ';
        text += name;
    }
    return text;
}

// The unit name only when it is not the given code's.
std::string NumberUnlessUnit(std::string text, int units, int code) {
    return units == code ? text : WithUnitName(std::move(text), units);
}

} // namespace

int FindUnitKeyword(std::string_view text) {
    return FindKeywordByPrefix(text, UnitWords());
}

int ParseUnitName(std::string_view text, int& length) {
    const char second = LowerAt(text, 1);
    switch (LowerAt(text, 0)) {
    case 'c':
        return second == '\0'  ? Unit(kUnitsCm, 1, length)
               : second == 'm' ? Unit(kUnitsCm, 2, length)
                               : Unit(kNoUnits, 0, length);
    case 'i':
        return second == 'n' ? ParseInchWord(text, length) : Unit(kNoUnits, 0, length);
    case 'm':
        return ParseMWord(text, length);
    case 'u':
        return second == '\0'  ? Unit(kUnitsMicron, 1, length)
               : second == 'm' ? Unit(kUnitsMicron, 2, length)
                               : Unit(kNoUnits, 0, length);
    default:
        return Unit(kNoUnits, 0, length);
    }
}

DIM_UNITS ParseDimText(std::string_view text, int defaultUnits) {
    // Without a unit word the start is text.size(), where substr gives an empty word and so the
    // default unit.
    return {ParseNumberText(text), UnitOrDefault(text.substr(UnitWordStart(text)), defaultUnits)};
}

double ValueInUnits(const DIM_UNITS& dim, int code) {
    return dim.value * UnitConversionFactor(dim.units, code);
}

std::string FormatDimUnlessUnit(const DIM_UNITS& dim, int code) {
    return dim.value == 0 ? "0" : NumberUnlessUnit(FormatDouble(dim.value), dim.units, code);
}

std::string FormatDimForField(const DIM_UNITS& dim, int code) {
    return dim.value == 0
               ? "0"
               : NumberUnlessUnit(FormatNumberTrimmed(dim.value, kFieldDecimals), dim.units, code);
}

std::string FormatDimWithUnit(const DIM_UNITS& dim) {
    return dim.value == 0 ? "0" : WithUnitName(FormatDouble(dim.value), dim.units);
}

AREA_UNITS ParseAreaText(std::string_view text, int defaultUnits) {
    const std::size_t start = UnitWordStart(text);
    std::string word = ToLowerBytes(text.substr(start));
    // Cutting at "sq" matters for the short spellings: "msq" would fail on its second letter,
    // while "m" is mil. The search starts at 1, so a leading "sq" is kept and such a word takes
    // the default unit.
    const std::size_t sq = word.find("sq", 1);
    if (sq != std::string::npos) {
        word.erase(sq);
    }
    return {ParseNumberText(text.substr(0, start)), UnitOrDefault(word, defaultUnits)};
}

std::string FormatAreaUnlessUnit(const AREA_UNITS& area, int code) {
    if (area.value == 0) {
        return "0";
    }
    // A unit without a name is left out too, or the text would end in a bare "Sq".
    if (area.units == code || UnitsName(area.units).empty()) {
        return FormatDouble(area.value);
    }
    return WithUnitName(FormatDouble(area.value), area.units) + "Sq";
}

DIM_OR_PERCENT ParseDimOrPercentText(std::string_view text, int defaultUnits) {
    DIM_OR_PERCENT item;
    if (text.find('%') != std::string_view::npos) {
        // Only the percentage is filled in: value stays 0, units stays -1, and a unit word in the
        // text is ignored.
        item.isPercent = true;
        item.percent = ParseNumberText(text);
        return item;
    }
    const DIM_UNITS dim = ParseDimText(text, defaultUnits);
    item.value = dim.value;
    item.units = dim.units;
    return item;
}

std::string FormatDimOrPercent(const DIM_OR_PERCENT& item) {
    if (!item.isPercent) {
        return FormatDimWithUnit({item.value, item.units});
    }
    // Zero percent is written without the '%'.
    return item.percent == 0 ? "0" : FormatDouble(item.percent) + "%";
}

} // namespace kv
