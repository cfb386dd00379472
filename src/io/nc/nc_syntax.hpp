#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kv {

// The NC dialects, by their index in the number format.
enum NcDialect : std::uint8_t {
    kDialectExcellon = 0,
    kDialectWessel = 1,
    kDialectSiebMeyer = 2,
    kDialectTycoSmartRouter = 3,
    kDialectPmj = 4,
};

// "Excellon", "Wessel", "Sieb & Meyer", "Tyco SmartRouter", "PMJ".
std::string_view NCDialectName(std::uint8_t dialect);
bool IsReadNCDialect(std::uint8_t dialect);
// The dialect the file's first lines decide, as the reader detects it;
// nothing when none decides.
std::optional<NcDialect> DetectNCDialect(std::string_view bytes);

// Unit words, by their index.
enum NcUnit : int {
    kUnitInches = 0,
    kUnitMils = 1,
    kUnitCm = 2,
    kUnitMm = 3,
    kUnitMicron = 4,
    kUnitNone = -1,
};
// The unit a word begins, case-insensitively ("mm", "mil", "in", "\"").
NcUnit LookUpNCUnitWord(std::string_view word);
// The tool type a word names; 4 ("?") for an unknown word.
std::uint8_t LookUpNCToolTypeWord(std::string_view word);
// Whether the word is one of the tool type words.
bool IsNCToolTypeWord(std::string_view word);
// Database units in one of the unit, for the database's unit system.
double NCUnitFactor(NcUnit unit);

// A number as written: sign, digits and an optional decimal point.
struct NC_NUMBER {
    bool negative = false;
    bool point = false;
    // Digits read, all of them; the value keeps the first ones that fit.
    int digits = 0;
    std::int64_t leading = 0;
    int leadingDigits = 0;
    double decimal = 0;
};

// The number at text[at] (an optional "+" or "-", digits, a "." and more
// digits), at moved past it; nothing when it has no digit.
std::optional<NC_NUMBER> ParseNCNumber(std::string_view text, std::size_t& at);

} // namespace kv
