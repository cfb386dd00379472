#pragma once

#include <cstddef>
#include <string_view>

namespace kv {

// Locale-independent readers of the number at the start of a text, with the C
// conversions' rules: leading white space and one sign are skipped, the longest
// part that reads as a number is taken, and a text without one reads as 0.

struct LeadingNumber {
    double value = 0;
    // Characters used, white space included; 0 when no number was read.
    std::size_t length = 0;
};

LeadingNumber ReadLeadingDouble(std::string_view text);
double LeadingDouble(std::string_view text);
// Decimal digits only; saturates at the int range.
int LeadingInt(std::string_view text);

} // namespace kv
