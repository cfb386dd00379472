#pragma once

#include "io/placement/reader_placement.hpp"

#include <cstdint>

namespace kv {

// How a reader turns the digits of a coordinate into file integer steps.
struct COORD_READ_STATE {
    // Digits a coordinate may have: integers plus the decimals it carries.
    int totalDigits = 0;
    // Trailing zeros omitted: a shorter number is padded to totalDigits.
    bool padTrailing = false;
    bool absolute = true;
    // The format has more decimals than the database can hold.
    bool decimalsExceedDatabase = false;
};

// The decimals a coordinate number carries: the stated ones when leading
// zeros are omitted, else the database digits (one fewer for millimetres).
int CoordinateDecimals(const COORD_FORMAT& format);

// The state for the format; the reader placement takes the format's units
// and number scale.
void ApplyFormatToState(COORD_READ_STATE& state, const COORD_FORMAT& format);
// Sets or clears the metric bit and applies the format to the placement.
void SetReaderMetric(COORD_FORMAT& format, bool metric);

} // namespace kv
