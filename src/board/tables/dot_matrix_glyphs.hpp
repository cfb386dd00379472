#pragma once

#include <cstdint>
#include <span>

namespace kv {

// The two built-in dot-matrix fonts, by their index in the text font table.
inline constexpr int kFont4X7 = 8;
inline constexpr int kFont5X7 = 9;

// Font units of both fonts: a cell 8 high, text height mapped onto 7.
inline constexpr int kDotMatrixCellHeight = 8;
inline constexpr int kDotMatrixDesignHeight = 7;

bool IsDotMatrixFont(int index);
// 5 for "4X7", 6 for "5X7".
int DotMatrixCellWidth(int index);
// The column bytes of a character, left column first; bit r is the dot in
// row r counted from the bottom. Empty when the font has no such glyph.
std::span<const std::uint8_t> DotMatrixGlyph(int index, unsigned char c);

} // namespace kv
