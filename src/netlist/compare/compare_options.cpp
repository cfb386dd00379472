/*
 * Holds the program-wide net compare options and converts their bits to and from text. One name
 * table serves both directions, so a text written by NetCompareOptionsText can be read back by
 * ParseNetCompareOptions. Parsing starts from the bits it is given and changes only the options
 * the text names.
 */
#include "netlist/compare/compare_options.hpp"

#include "foundation/numbers/units.hpp"
#include "foundation/text/strings.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace kv {

namespace {

struct OPTION_NAME {
    std::string_view name;
    std::uint8_t bit;
};
// The order matters twice: it is the order of the written text, and a prefix that fits several
// names selects the earliest.
constexpr std::array<OPTION_NAME, 4> kOptionNames{{
    {"FlagOnlyNUT", kFlagOnlyNUT},
    {"UsePadCenter", kUsePadCenter},
    {"MismatchedNCs", kMismatchedNCs},
    {"REFInconsistencies", kREFInconsistencies},
}};

bool IsPrefixIgnoringCase(std::string_view prefix, std::string_view name) {
    return prefix.size() <= name.size() &&
           std::equal(prefix.begin(), prefix.end(), name.begin(), [](char a, char b) {
               // The casts are needed because tolower is undefined for negative char values other
               // than EOF.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

NET_COMPARE_OPTIONS& NetCompareOptions() {
    // Built on the first call and shared by all callers, so a change made through the reference is
    // seen everywhere.
    static NET_COMPARE_OPTIONS options{.bits = kUsePadCenter | kREFInconsistencies,
                                       .tolerance = DIM_UNITS(1.0, kUnitsMil)};
    return options;
}

std::string NetCompareOptionsText(std::uint8_t bits) {
    std::string text;
    for (const OPTION_NAME& option : kOptionNames) {
        if (!text.empty()) {
            text += ", ";
        }
        text += option.name;
        text += (bits & option.bit) != 0 ? "=True" : "=False";
    }
    return text;
}

// Works on its own copy of the bits, so a failure halfway leaves the caller's value alone. With
// bits 0x0A, "m=yes, u=n" sets 0x04, giving 0x0E, then clears 0x02 and returns 0x0C.
std::optional<std::uint8_t> ParseNetCompareOptions(std::string_view text, std::uint8_t bits) {
    if (TrimSpace(text).empty()) {
        return std::nullopt;
    }
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view field = TrimSpace(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        if (field.empty()) {
            // Doubled or trailing commas are harmless.
            continue;
        }
        const std::size_t equals = field.find('=');
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view name = TrimSpace(field.substr(0, equals));
        std::string_view value = TrimSpace(field.substr(equals + 1));
        // "(True)" reads as True, while "()" becomes empty and is refused below.
        if (value.size() >= 2 && value.front() == '(' && value.back() == ')') {
            value = TrimSpace(value.substr(1, value.size() - 2));
        }
        const auto option =
            std::find_if(kOptionNames.begin(), kOptionNames.end(), [name](const OPTION_NAME& o) {
                return IsPrefixIgnoringCase(name, o.name);
            });
        if (value.empty() || option == kOptionNames.end()) {
            return std::nullopt;
        }
        const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
        // Only the first letter counts, so "1" and "on" clear the bit too.
        if (first == 'T' || first == 'Y') {
            bits = static_cast<std::uint8_t>(bits | option->bit);
        } else {
            bits = static_cast<std::uint8_t>(bits & ~option->bit);
        }
    }
    return bits;
}

} // namespace kv
