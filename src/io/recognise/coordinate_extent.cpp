#include "io/recognise/coordinate_extent.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// One bit per byte of the eight, from each byte's high bit: bit i of byte i
// is moved to bit 56 + i by the product, then down.
std::uint64_t ByteHighBits(std::uint64_t bytes) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080U;
    return (((bytes & kHighBits) >> 7) * 0x0102040810204080U) >> 56;
}

// Bit i set when byte i of the 64 at `at` is a digit or a point. Sixteen
// bytes are compared at once.
std::uint64_t NumberByteBits(const char* at) {
    using BYTES = std::uint8_t __attribute__((vector_size(16)));
    std::uint64_t bits = 0;
    for (std::size_t part = 0; part < 4; ++part) {
        BYTES lanes;
        std::memcpy(&lanes, at + 16 * part, sizeof lanes);
        const auto number =
            (lanes - std::uint8_t{'0'} < std::uint8_t{10}) | (lanes == std::uint8_t{'.'});
        std::array<std::uint64_t, 2> halves;
        std::memcpy(halves.data(), &number, sizeof halves);
        bits |= ByteHighBits(halves[0]) << (16 * part);
        bits |= ByteHighBits(halves[1]) << (16 * part + 8);
    }
    return bits;
}

// The same for the first bytes of text, up to 64; bytes past the text count
// as neither.
std::uint64_t NumberByteBits(std::string_view text) {
    if (text.size() >= 64) {
        return NumberByteBits(text.data());
    }
    std::array<char, 64> padded{};
    std::memcpy(padded.data(), text.data(), text.size());
    return NumberByteBits(padded.data());
}

// Bit i set when bits i to i + length - 1 are all set.
std::uint64_t RunsOfAtLeast(std::uint64_t bits, int length) {
    for (int have = 1; have < length && bits != 0;) {
        const int shift = std::min(have, length - have);
        bits &= shift < 64 ? bits >> shift : 0;
        have += shift;
    }
    return bits;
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
    if (static_cast<std::size_t>(maxDigits) >= size) {
        return true;
    }
    // Only runs longer than maxDigits are looked at, found 64 bytes at a time.
    const int longer = maxDigits + 1;
    std::size_t base = 0;
    // The length of the run of number bytes that ends just before base.
    std::size_t before = 0;
    while (base < size) {
        const std::uint64_t bits = NumberByteBits(text.substr(base));
        const auto leading = static_cast<std::size_t>(std::countr_one(bits));
        std::size_t at = std::string_view::npos;
        if (before + leading >= static_cast<std::size_t>(longer)) {
            at = base + leading - 1;
        } else if (const std::uint64_t runs = RunsOfAtLeast(bits, longer); runs != 0) {
            at = base + static_cast<std::size_t>(std::countr_zero(runs));
        }
        if (at == std::string_view::npos) {
            before = bits == ~std::uint64_t{0} ? before + 64
                                               : static_cast<std::size_t>(std::countl_one(bits));
            base += 64;
            continue;
        }
        start = runStart(at);
        end = runEnd(at);
        const std::string_view run = text.substr(start, end - start);
        if (run.size() > static_cast<std::size_t>(maxDigits) &&
            run.find('.') == std::string_view::npos && FollowsAxisLetter(text, start)) {
            return false;
        }
        base = end;
        before = 0;
    }
    return true;
}

} // namespace kv
