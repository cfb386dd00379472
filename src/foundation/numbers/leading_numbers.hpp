#pragma once

#include <cstddef>
#include <string_view>

namespace kv {

// Locale-independent readers of the number at the start of a text, with the C
// conversions' rules: leading white space and one sign are skipped, the longest
// part that reads as a number is taken, and a text without one reads as 0.
// Decimal only: "0x10" reads as 0 with one character used. A number beyond the
// double range reads as the C locale's strtod gives it (towards 0 or an
// infinity) and is marked out of range.

struct LeadingNumber {
    double value = 0;
    // Characters used, white space included; 0 when no number was read.
    std::size_t length = 0;
    bool outOfRange = false;
};

LeadingNumber ReadLeadingDouble(std::string_view text);
double LeadingDouble(std::string_view text);
// Decimal digits only; saturates at the int range.
int LeadingInt(std::string_view text);

} // namespace kv
