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
        [&](int axis, const COORDINATE_NUMBER& number) {
            const double value = CoordinateValue(number.text, format);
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
        text, syntax,
        [&](int, const COORDINATE_NUMBER& number) { stats.Add(number.text, number.point); }, [] {});
    return stats;
}

namespace {

bool IsAxisLetter(char c) {
    return c == 'X' || c == 'Y';
}

// Whether the run of digits at `start` may be a coordinate number: after an
// axis letter, perhaps with a sign between.
bool FollowsAxisLetter(std::string_view text, std::size_t start) {
    if (start == 0) {
        return false;
    }
    const char before = text[start - 1];
    if (before == '+' || before == '-') {
        return start >= 2 && IsAxisLetter(text[start - 2]);
    }
    return IsAxisLetter(before);
}

} // namespace

bool AxisNumbersWithin(std::string_view text, int maxDigits, int maxWhole) {
    using coordinate_scan::IsNumberByte;
    const std::size_t size = text.size();
    const auto runStart = [&](std::size_t at) {
        while (at > 0 && IsNumberByte(text[at - 1])) {
            --at;
        }
        return at;
    };
    const auto runEnd = [&](std::size_t at) {
        while (at < size && IsNumberByte(text[at])) {
            ++at;
        }
        return at;
    };
    // Points are few: each measured from its run's start, found once a run.
    std::size_t start = 0;
    std::size_t end = 0;
    for (std::size_t point = text.find('.'); point != std::string_view::npos;
         point = text.find('.', point + 1)) {
        if (point >= end) {
            start = runStart(point);
            end = runEnd(point);
        }
        if (point - start > static_cast<std::size_t>(maxWhole) && FollowsAxisLetter(text, start)) {
            return false;
        }
    }
    // A run longer than maxDigits covers one of every maxDigits + 1 bytes,
    // so only those are looked at until one is in a run.
    if (static_cast<std::size_t>(maxDigits) >= size) {
        return true;
    }
    const std::size_t step = static_cast<std::size_t>(maxDigits) + 1;
    for (std::size_t at = step - 1; at < size;) {
        if (!IsNumberByte(text[at])) {
            at += step;
            continue;
        }
        start = runStart(at);
        end = runEnd(at + 1);
        const std::string_view run = text.substr(start, end - start);
        if (run.size() > static_cast<std::size_t>(maxDigits) &&
            run.find('.') == std::string_view::npos && FollowsAxisLetter(text, start)) {
            return false;
        }
        at = end + step;
    }
    return true;
}

} // namespace kv
