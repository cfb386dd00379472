#include "io/recognise/coordinate_extent.hpp"

#include <algorithm>
#include <cmath>

namespace kv {

double FILE_EXTENT::LargestMagnitude() const {
    return std::max({std::fabs(minX), std::fabs(minY), std::fabs(maxX), std::fabs(maxY)});
}

FILE_EXTENT ScanExtent(std::string_view text, BlockSyntax syntax, const NUMBER_FORMAT& format) {
    FILE_EXTENT extent;
    double position[2] = {0.0, 0.0};
    bool moved = false;
    ForEachCoordinate(
        text, syntax,
        [&](int axis, std::string_view number) {
            const double value = CoordinateValue(number, format);
            position[axis] = format.absolute ? value : position[axis] + value;
            moved = true;
        },
        [&] {
            if (!moved) {
                return;
            }
            moved = false;
            if (extent.empty) {
                extent = {position[0], position[1], position[0], position[1], false};
                return;
            }
            extent.minX = std::min(extent.minX, position[0]);
            extent.minY = std::min(extent.minY, position[1]);
            extent.maxX = std::max(extent.maxX, position[0]);
            extent.maxY = std::max(extent.maxY, position[1]);
        });
    return extent;
}

DIGIT_STATS CountDigits(std::string_view text, BlockSyntax syntax) {
    DIGIT_STATS stats;
    ForEachCoordinate(
        text, syntax, [&](int, std::string_view number) { stats.Add(number); }, [] {});
    return stats;
}

} // namespace kv
