#pragma once

#include "foundation/numbers/unit_values.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// The option bits of the net compare, in the order their names are written.
enum NetCompareOption : std::uint8_t {
    // Report NUT nets that match no REF net.
    kFlagOnlyNUT = 0x01,
    // Match pads by centre (within the tolerance), not by overlap.
    kUsePadCenter = 0x02,
    // Report N/C shorts and opens.
    kMismatchedNCs = 0x04,
    // Stop when overlapping REF pads carry different nets.
    kREFInconsistencies = 0x08,
};

// Program-wide: what the dialog or the script last set, until the program
// ends. The tolerance counts only with kUsePadCenter.
struct NET_COMPARE_OPTIONS {
    std::uint8_t bits = kUsePadCenter | kREFInconsistencies;
    DIM_UNITS tolerance{1.0, 1};
};
NET_COMPARE_OPTIONS& NetCompareOptions();

// "FlagOnlyNUT=False, UsePadCenter=True, ..." with all four options.
std::string NetCompareOptionsText(std::uint8_t bits);
// The bits after the text's fields ("name=value", comma-separated, a name
// prefix selecting the first option it begins, letter case ignored; a value
// starting with T or Y sets the bit, any other clears it; an unnamed option
// keeps its bit). None for an empty text, a field without a value or a name
// that selects no option; the bits given are then untouched.
std::optional<std::uint8_t> ParseNetCompareOptions(std::string_view text, std::uint8_t bits);

} // namespace kv
