/*
 * Turns the digit strings of coordinates into values and infers how they were written when the
 * file does not say. Each number first goes through DIGIT_STATS::Add; InferNumberFormat then
 * derives zero suppression and digit counts from those stats, and CoordinateValue scales a number
 * by the resulting format. MagnitudeExponent bounds those values from the same stats, so its
 * arithmetic has to change together with CoordinateValue.
 */
#include "io/recognise/number_format.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kv {

namespace {

// Long enough for any digit count a format can name; longer numbers are
// scaled as if the extra digits were not there.
constexpr int kMaxDigits = 18;

constexpr std::array<double, kMaxDigits + 1> kPowersOfTen = [] {
    std::array<double, kMaxDigits + 1> powers{};
    double p = 1.0;
    for (double& power : powers) {
        power = p;
        p *= 10.0;
    }
    return powers;
}();

int DigitCount(std::string_view number) {
    const std::size_t start = !number.empty() && (number[0] == '+' || number[0] == '-') ? 1 : 0;
    return static_cast<int>(number.size() - start);
}

} // namespace

// A number with a point tells nothing about suppression, so it leaves the count, the lengths and
// the leading-zero flag alone.
void DIGIT_STATS::Add(std::string_view number, std::size_t point) {
    if (point != std::string_view::npos) {
        decimalPoint = true;
        const std::size_t start = number[0] == '+' || number[0] == '-' ? 1 : 0;
        longestWhole = std::max(longestWhole, static_cast<int>(point - start));
        return;
    }
    const int digits = DigitCount(number);
    // A lone sign or an empty string stops here, which keeps written[0] below within range.
    if (digits == 0) {
        return;
    }
    if (numbers > 0 && digits != longest) {
        lengthsDiffer = true;
    }
    longest = std::max(longest, digits);
    // Zero reads the same in every suppression: its zeros show none kept,
    // however many it has.
    const std::string_view written =
        number.substr(number.size() - static_cast<std::size_t>(digits));
    const bool allZeros = written.find_first_not_of('0') == std::string_view::npos;
    leadingZero = leadingZero || (written[0] == '0' && digits > 1 && !allZeros);
    ++numbers;
}

void SetDefaultDigits(NUMBER_FORMAT& format) {
    format.integerDigits = format.inches ? 2 : 3;
    format.decimalDigits = format.inches ? 4 : 3;
}

void InferNumberFormat(const DIGIT_STATS& stats, NUMBER_FORMAT& format) {
    SetDefaultDigits(format);
    if (stats.decimalPoint) {
        format.zeros = kExplicitDecimalPoint;
        return;
    }
    if (!stats.leadingZero) {
        format.zeros = kLeadingZerosOmitted;
    } else {
        // Leading zeros are kept here, so differing lengths mean trailing zeros were dropped.
        format.zeros = stats.lengthsDiffer ? kTrailingZerosOmitted : kAllDigitsPresent;
    }
    const int longest = std::min(stats.longest, kMaxDigits);
    // Widens only the integer part: in millimetres, 8 digits against the default 3.3 give 5.3.
    format.integerDigits = std::max(format.integerDigits, longest - format.decimalDigits);
}

double CoordinateValue(std::string_view number, const NUMBER_FORMAT& format) {
    bool negative = false;
    std::size_t at = 0;
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) {
        negative = number[at] == '-';
        ++at;
    }
    std::int64_t whole = 0;
    int digits = 0;
    int fraction = -1;
    for (; at < number.size(); ++at) {
        const char c = number[at];
        if (c == '.') {
            // Restarts the count at each point, so the last one decides, as in the stats.
            fraction = 0;
            continue;
        }
        // Eighteen digits stay below 10^18, which std::int64_t holds.
        if (digits < kMaxDigits) {
            whole = whole * 10 + (c - '0');
            ++digits;
            fraction += fraction >= 0 ? 1 : 0;
        }
    }
    double value = 0.0;
    if (fraction >= 0) {
        value = static_cast<double>(whole) / kPowersOfTen[static_cast<std::size_t>(fraction)];
    } else {
        const int decimals = std::clamp(format.decimalDigits, 0, kMaxDigits);
        const int total = format.integerDigits + format.decimalDigits;
        // Leading zeros count as digits here: "015" in 2.4 with trailing zeros omitted gets 3
        // zeros of padding, and 15000 / 10^4 is 1.5.
        const int padding =
            format.zeros == kTrailingZerosOmitted ? std::clamp(total - digits, 0, kMaxDigits) : 0;
        value = static_cast<double>(whole) * kPowersOfTen[static_cast<std::size_t>(padding)] /
                kPowersOfTen[static_cast<std::size_t>(decimals)];
    }
    return negative ? -value : value;
}

int MagnitudeExponent(const DIGIT_STATS& stats, const NUMBER_FORMAT& format) {
    // Mirrors CoordinateValue: the digits kept, the padding of trailing
    // zeros up to the format's total, then the decimals taken off.
    const int digits = std::min(stats.longest, kMaxDigits);
    const int total = format.integerDigits + format.decimalDigits;
    const int scaled = format.zeros == kTrailingZerosOmitted ? std::max(digits, total) : digits;
    const int plain = scaled - std::clamp(format.decimalDigits, 0, kMaxDigits);
    // Five digits in 2.4 with leading zeros omitted give 5 - 4 = 1: even 99999 reads as 9.9999,
    // below 10^1. Numbers with a point ignore the format, so their whole digits set a separate
    // bound.
    return std::max(plain, stats.longestWhole);
}

} // namespace kv
