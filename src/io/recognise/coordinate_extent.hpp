#pragma once

#include "io/recognise/coordinate_scan.hpp"
#include "io/recognise/number_format.hpp"

#include <string_view>

namespace kv {

// The box of a file's coordinates in file units; all zero when it has none.
struct FILE_EXTENT {
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    bool empty = true;

    // The largest distance of a coordinate from the origin along an axis.
    double LargestMagnitude() const;
};

// Every position a block moves to, with the modal X and Y of the formats and
// incremental coordinates added up.
FILE_EXTENT ScanExtent(std::string_view text, BlockSyntax syntax, const NUMBER_FORMAT& format);

// What the coordinate numbers show of the format, for a file that does not
// state it.
DIGIT_STATS CountDigits(std::string_view text, BlockSyntax syntax);

} // namespace kv
