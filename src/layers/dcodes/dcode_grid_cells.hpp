#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

struct DIX_DESC;

// The columns of the D-code table editor's grid; column 0 is the fixed one.
enum DCodeGridColumn : int {
    kGridDCode = 0,
    kGridShape = 1,
    kGridX = 2,
    kGridY = 3,
    kGridTraces = 4,
    kGridArcs = 5,
    kGridPads = 6,
    kGridAngle = 7,
};
inline constexpr int kDCodeGridColumns = 8;

// The header texts; their blanks set the columns' natural widths.
inline constexpr std::array<std::string_view, kDCodeGridColumns> kDCodeGridHeaders{
    "D Code",     "Shape",    "      X     ", "      Y     ",
    "  Traces  ", " (Arcs) ", "   Pads   ",   " Angle"};

// Row backgrounds as 0xRRGGBB: used D-codes white, unused light grey.
inline constexpr std::uint32_t kUsedDCodeRowColour = 0xFFFFFF;
inline constexpr std::uint32_t kUnusedDCodeRowColour = 0xE0E0E0;

using DCodeGridRow = std::array<std::string, kDCodeGridColumns>;

// The texts of the D-code's row: "*D%d" when used, the kind letter, X and Y
// by kind (lengths in the display units), the counts only when used, and the
// rotation text except for kinds B, F and ?.
DCodeGridRow DCodeGridCellTexts(const DIX_DESC& record);

// The grid's sort order of two cells of the column: -1, 0 or 1 for ascending.
// Empty cells first; D-codes by number, letters before numbers in column 3,
// counts and angles by their leading integer.
int CompareDCodeGridCells(int column, std::string_view a, std::string_view b);

} // namespace kv
