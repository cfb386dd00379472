#pragma once

#include "board/dcodes/aperture_shape.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kv {

// The stored form of a custom shape's block: a 44-byte header (origin,
// subfile number, size, name of at most 30 characters), the 12-byte list header (primitive
// bytes, count, polarity summary) and the primitives, all little-endian.
inline constexpr std::size_t kCustomBlockHeaderSize = 56;

std::vector<std::uint8_t> CustomShapeBlockImage(const CUSTOM_SHAPE_DATA& data);
// Reads the block at the start of bytes; false, data unchanged, when the
// header, a count or a primitive does not fit the bytes or the list is
// damaged. Reads nothing beyond 56 + the stored primitive size.
bool ReadCustomShapeBlock(std::span<const std::uint8_t> bytes, CUSTOM_SHAPE_DATA& data);

} // namespace kv
