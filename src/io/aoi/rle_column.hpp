#pragma once

#include <cstddef>
#include <cstdint>

namespace kv {

// Run-length form of one 1-bit raster column for the inspection machines'
// ".rle" files. The column holds pixel y in bit 7 - y % 8 of byte y / 8,
// pixel 0 the bottom one. The code alternates clear and set counts from the
// bottom, a clear count first; a count above 254 is split into bytes of 254
// with 0 (an empty run of the other kind) between them, and the byte 255
// ends the column: in place of a set count it sets everything up to the top,
// after a set count it leaves the rest clear.
inline constexpr std::uint8_t kRleColumnEnd = 255;
inline constexpr std::uint32_t kRleLongestCount = 254;

// The bytes written, or -1 when they would not fit in capacity (nothing
// beyond capacity is touched).
int EncodeRleColumn(const std::uint8_t* column, std::uint32_t height, std::uint8_t* output,
                    std::size_t capacity);

// The room an encoded column of that height may need.
constexpr std::size_t RleColumnCapacity(std::uint32_t height) {
    return static_cast<std::size_t>(height) + 3;
}

} // namespace kv
