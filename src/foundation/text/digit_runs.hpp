#pragma once

#include "foundation/text/strings.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

namespace kv {

// Reading runs of decimal digits eight bytes at a time, for the readers of
// large generated files.

// True when the eight bytes from at lie before end and the host reads them
// as ReadEightDigits expects.
inline bool EightBytesReadable(const char* at, const char* end) {
    return std::endian::native == std::endian::little && end - at >= 8;
}

// The digits that start the eight bytes at `at` (EightBytesReadable), read
// at once: how many and, for any, their value. Inline: readers call it for
// every number.
inline int ReadEightDigits(const char* at, std::int64_t& value) {
    constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0U;
    constexpr std::uint64_t kZeros = 0x3030303030303030U;
    constexpr std::uint64_t kSixes = 0x0606060606060606U;
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, at, sizeof bytes);
    // A byte is a digit when both it and it plus six have the high nibble 3;
    // a carry out of a byte only changes bytes after it.
    const std::uint64_t others =
        ((bytes & kHighNibbles) ^ kZeros) | (((bytes + kSixes) & kHighNibbles) ^ kZeros);
    const int count = others == 0 ? 8 : std::countr_zero(others) / 8;
    if (count == 0) {
        return 0;
    }
    // The digits moved up so that the bytes below them read as leading zeros,
    // then joined in pairs, fours and eights.
    std::uint64_t digits = (bytes - kZeros) << (8 * (8 - count));
    digits = digits * 10 + (digits >> 8);
    digits = ((digits & 0x000000FF000000FFU) * 0x000F424000000064U +
              ((digits >> 16) & 0x000000FF000000FFU) * 0x0000271000000001U) >>
             32;
    value = static_cast<std::int64_t>(digits);
    return count;
}

// 1 to max digits (at most 18) from at: the end of the digits, and their
// value; null for none, when a further digit follows or when the digits
// reach end.
inline const char* ReadDigitRun(const char* at, const char* end, int max, std::int64_t& value) {
    const char* const first = at;
    std::int64_t read = 0;
    if (EightBytesReadable(at, end)) {
        const int count = ReadEightDigits(at, read);
        // Fewer than eight: the byte after them is no digit and lies before end.
        if (count < 8) {
            if (count == 0 || count > max) {
                return nullptr;
            }
            value = read;
            return at + count;
        }
        at += count;
    }
    const char* const limit = end - first > max ? first + max : end;
    for (; at < limit && IsAsciiDigit(*at); ++at) {
        read = read * 10 + (*at - '0');
    }
    if (at == first || at - first > max || at == end || IsAsciiDigit(*at)) {
        return nullptr;
    }
    value = read;
    return at;
}

} // namespace kv
