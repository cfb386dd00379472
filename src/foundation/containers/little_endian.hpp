/*
 * Assembles and splits integers and doubles at fixed byte offsets, lowest byte first. The 64-bit
 * forms are built from two 32-bit halves, and signed and floating values pass through the unsigned
 * integer of the same width, so their bit patterns survive unchanged. No length is checked: the
 * caller supplies a buffer that holds the full width.
 */
#pragma once

#include <bit>
#include <cstdint>

namespace kv {

// Fields of stored little-endian byte layouts, read and written a byte at a
// time so that neither alignment nor the host's byte order matters.

inline std::uint16_t LoadLe16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

inline std::uint32_t LoadLe32(const std::uint8_t* at) {
    // Each byte is widened to unsigned before its shift, because a promoted int would reach the
    // sign bit once at[3] is 0x80 or more. Bytes 78 56 34 12 give 0x12345678.
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

inline std::int32_t LoadLeI32(const std::uint8_t* at) {
    return static_cast<std::int32_t>(LoadLe32(at));
}

inline std::uint64_t LoadLe64(const std::uint8_t* at) {
    return static_cast<std::uint64_t>(LoadLe32(at)) | static_cast<std::uint64_t>(LoadLe32(at + 4))
                                                          << 32;
}

inline double LoadLeDouble(const std::uint8_t* at) {
    return std::bit_cast<double>(LoadLe64(at));
}

inline void StoreLe16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void StoreLe32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

inline void StoreLeI32(std::uint8_t* at, std::int32_t value) {
    StoreLe32(at, static_cast<std::uint32_t>(value));
}

inline void StoreLe64(std::uint8_t* at, std::uint64_t value) {
    StoreLe32(at, static_cast<std::uint32_t>(value));
    StoreLe32(at + 4, static_cast<std::uint32_t>(value >> 32));
}

inline void StoreLeDouble(std::uint8_t* at, double value) {
    StoreLe64(at, std::bit_cast<std::uint64_t>(value));
}

} // namespace kv
