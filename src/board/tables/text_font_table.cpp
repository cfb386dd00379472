/*
 * Holds the fixed list of text fonts and answers lookups by name or index. A font is identified by
 * its position in the table, which the name search returns and the barcode test compares with
 * fixed bounds. The names are copied into a parallel array at compile time for the keyword search,
 * so both arrays share the same indexes.
 */
#include "board/tables/text_font_table.hpp"

#include "foundation/text/keywords.hpp"

#include <array>

namespace kv {

namespace {

// Order is significant. The barcode fonts must fill 14 to 23 to match the header's constants, and
// the prefix search takes the earliest match: "UPC" finds UPC-A at 22, not UPC-E at 23. Inserting
// a row shifts the indexes of those after it.
constexpr std::array<TEXT_FONT, 24> kTextFonts{{
    {"Roman (Hershey)", FONT_KIND::StrokeFile, "hroman"},
    {"Italic (Hershey)", FONT_KIND::StrokeFile, "hitalic"},
    {"Gothic (Hershey)", FONT_KIND::StrokeFile, "hgothic"},
    {"DMPL", FONT_KIND::StrokeFile, "dmpl"},
    {"Uppercase", FONT_KIND::StrokeFile, "view"},
    {"Symbol", FONT_KIND::StrokeFile, "hsymbol"},
    {"ODB Standard", FONT_KIND::StrokeFile, "odb"},
    {"Custom", FONT_KIND::StrokeFile, "custom"},
    {"4X7", FONT_KIND::DotMatrix, ""},
    {"5X7", FONT_KIND::DotMatrix, ""},
    {"Mflex (ODB)", FONT_KIND::StrokeFile, "mflex"},
    {"Canned_67 (ODB)", FONT_KIND::StrokeFile, "canned_67"},
    {"Datecode (ODB)", FONT_KIND::StrokeFile, "datecode"},
    {"Simplex (ODB)", FONT_KIND::StrokeFile, "simplex"},
    {"Aztec (Barcode)", FONT_KIND::Barcode, ""},
    {"Code39 (Barcode)", FONT_KIND::Barcode, ""},
    {"Code93 (Barcode)", FONT_KIND::Barcode, ""},
    {"Code128 (Barcode)", FONT_KIND::Barcode, ""},
    {"DataMatrix (Barcode)", FONT_KIND::Barcode, ""},
    {"ITF (Barcode)", FONT_KIND::Barcode, ""},
    {"PDF417 (Barcode)", FONT_KIND::Barcode, ""},
    {"QRCode (Barcode)", FONT_KIND::Barcode, ""},
    {"UPC-A (Barcode)", FONT_KIND::Barcode, ""},
    {"UPC-E (Barcode)", FONT_KIND::Barcode, ""},
}};

constexpr std::array<std::string_view, kTextFonts.size()> FontNames() {
    std::array<std::string_view, kTextFonts.size()> names{};
    for (std::size_t i = 0; i < kTextFonts.size(); ++i) {
        names[i] = kTextFonts[i].name;
    }
    return names;
}

constexpr std::array<std::string_view, kTextFonts.size()> kFontNames = FontNames();

} // namespace

// The span refers to static data and stays valid for the program's whole run.
std::span<const TEXT_FONT> TextFontTable() {
    return kTextFonts;
}

int FindTextFont(std::string_view name) {
    return FindKeywordByPrefix(name, kFontNames);
}

bool IsTextFontName(std::string_view name) {
    return FindTextFont(name) >= 0;
}

// Both bounds are included, and the -1 of a failed FindTextFont gives false.
bool IsBarcodeFont(int index) {
    return index >= kFirstBarcodeFont && index <= kLastBarcodeFont;
}

} // namespace kv
