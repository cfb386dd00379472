#pragma once

#include <span>
#include <string_view>

namespace kv {

// The program's text fonts, in table order: stroke-file fonts, the two
// built-in dot-matrix fonts and the barcode kinds at the end.
enum class FONT_KIND { StrokeFile, DotMatrix, Barcode };

struct TEXT_FONT {
    std::string_view name;
    FONT_KIND kind = FONT_KIND::StrokeFile;
    // The stroke file's name without its "fnt" extension; empty for the
    // built-in and barcode fonts.
    std::string_view file;
};

inline constexpr int kFirstBarcodeFont = 14;
inline constexpr int kLastBarcodeFont = 23;

std::span<const TEXT_FONT> TextFontTable();
// The first font whose name begins with the text, ignoring case; -1 for an
// empty text or none.
int FindTextFont(std::string_view name);
bool IsTextFontName(std::string_view name);
bool IsBarcodeFont(int index);

} // namespace kv
