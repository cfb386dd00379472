/*
 * Reads a number from the start of a text without depending on the process locale. Doubles go
 * through from_chars, with strtod in a fixed C locale deciding the value when the number is out of
 * range; integers are gathered digit by digit with a cap.
 */
#include "foundation/numbers/leading_numbers.hpp"

#include "foundation/text/keywords.hpp"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace kv {

namespace {

// What the C locale's conversion gives for a number beyond the double range:
// the text alone says whether it underflows or overflows, so ask it.
double OutOfRangeValue(std::string_view number) {
    // Created once and kept for the life of the process.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    // strtod_l needs a terminated string, which a view does not promise, hence the copy.
    return strtod_l(std::string(number).c_str(), nullptr, cLocale);
}

} // namespace

LeadingNumber ReadLeadingDouble(std::string_view text) {
    std::size_t start = SkipBlanks(text);
    // from_chars takes a '-' but no '+'.
    const bool plus = start < text.size() && text[start] == '+';
    if (plus) {
        ++start;
        if (start < text.size() && text[start] == '-') {
            return {};
        }
    }
    double value = 0;
    const char* first = text.data() + start;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (end == first || error == std::errc::invalid_argument) {
        return {};
    }
    const bool outOfRange = error == std::errc::result_out_of_range;
    if (outOfRange) {
        // from_chars leaves the value untouched here, so without this step "1e999" would read as 0
        // instead of infinity.
        value = OutOfRangeValue(std::string_view(first, static_cast<std::size_t>(end - first)));
    }
    return {value, static_cast<std::size_t>(end - text.data()), outOfRange};
}

double LeadingDouble(std::string_view text) {
    return ReadLeadingDouble(text).value;
}

int LeadingInt(std::string_view text) {
    std::size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is one above INT_MAX, so that its negation is exactly INT_MIN; a positive value
        // is lowered to INT_MAX at the end.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    value = negative ? -value : value;
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

} // namespace kv
