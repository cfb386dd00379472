#pragma once

#include <string_view>

namespace kv {

// How a file writes coordinates without a decimal point.
enum ZeroSuppression : int {
    kTrailingZerosOmitted = 0,
    kLeadingZerosOmitted = 1,
    kAllDigitsPresent = 2,
    kExplicitDecimalPoint = 3,
};

struct NUMBER_FORMAT {
    ZeroSuppression zeros = kLeadingZerosOmitted;
    int integerDigits = 2;
    int decimalDigits = 4;
    bool inches = true;
    bool absolute = true;
};

// What the coordinate numbers of a file show of its format.
struct DIGIT_STATS {
    int numbers = 0;
    int longest = 0;
    bool lengthsDiffer = false;
    // Some number other than zero is written with a leading zero.
    bool leadingZero = false;
    bool decimalPoint = false;
    // The most digits before the (last) point of a number that has one.
    int longestWhole = 0;

    // point: the offset of the number's last '.', npos without one.
    void Add(std::string_view number, std::size_t point);
};

// The digits a file uses when it does not say: 2.4 in inches, 3.3 in
// millimetres, more integer digits when its numbers are longer.
void SetDefaultDigits(NUMBER_FORMAT& format);

// Zero suppression and digit counts from the numbers themselves, for a file
// that does not state them; the units are already set.
void InferNumberFormat(const DIGIT_STATS& stats, NUMBER_FORMAT& format);

// The value in file units of a coordinate number ([+-]digits[.digits]).
double CoordinateValue(std::string_view number, const NUMBER_FORMAT& format);

// A power of ten that no number the stats were taken of reaches in
// magnitude under the format: CoordinateValue stays below 10 to it.
int MagnitudeExponent(const DIGIT_STATS& stats, const NUMBER_FORMAT& format);

} // namespace kv
