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

// Whether every number after an X or Y anywhere in the text, comments and
// parameter blocks too, has at most maxDigits digits or, with a point, at
// most maxWhole characters before its last point (both at least 0). The
// numbers CountDigits counts are among them, so true bounds its longest and
// longestWhole; most of the text is passed over without a look.
bool AxisNumbersWithin(std::string_view text, int maxDigits, int maxWhole);

} // namespace kv
