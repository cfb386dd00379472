#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The clipboard format that carries elements between jobs and between
// running programs.
inline constexpr std::string_view kElementClipboardFormat = "QXT_CAM_DATA2";

// Little-endian, no alignment: n (4 bytes), the reference text ("x y unit")
// and its NUL (n + 1), a reserved word written as 0 (4), m (4), then the m
// bytes of a job file. Exactly n + m + 13 bytes.
inline constexpr std::uint64_t kClipboardBlockOverhead = 13;

// A reference coordinate farther from the origin than this, in database
// units, makes the block unusable: the paste offsets would not fit.
inline constexpr double kClipboardReferenceLimit = 1'000'000'000.0;

// None when the block would not fit the 32-bit lengths it states.
std::optional<std::vector<std::uint8_t>>
EncodeClipboardBlock(std::string_view referenceText, std::span<const std::uint8_t> jobImage);

// The parts of a well-formed block; they point into the block.
struct CLIPBOARD_BLOCK_PARTS {
    std::string_view referenceText;
    std::span<const std::uint8_t> jobImage;
};
// None when the sizes the block states do not match its length or the text
// has no NUL.
std::optional<CLIPBOARD_BLOCK_PARTS> SplitClipboardBlock(std::span<const std::uint8_t> block);

// "x y unit" in database units, each rounded half away from zero; none when
// the unit is unknown, fewer than two numbers stand before it, or a value is
// not finite or past the limit.
std::optional<lPOINT> ParseClipboardReference(std::string_view text);

} // namespace kv
