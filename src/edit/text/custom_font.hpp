#pragma once

#include "board/tables/stroke_font_file.hpp"

#include <functional>
#include <string>

namespace kv {

class TEXT_ENGINE;

// The "Custom" font, which the font commands edit.
inline constexpr int kCustomTextFont = 7;
// Glyph g of 32..126 is edited in layer g + 1.
inline constexpr int kFontGlyphLayers = 95;

// Each glyph of characters 32..126 in standard font units (a compact font's
// scaled up) with its advance (the cell width where the file gives 0) and
// the cell. Throws the refusals as QXT_EXCEPTION: "Can't find font file",
// "This is not a font file", "This is a pads font. Not supported". The
// path read.
using FONT_GLYPH_SINK = std::function<void(int index, const STROKE_GLYPH& glyph,
                                           std::int32_t cellWidth, std::int32_t cellHeight)>;
std::string ReadFontGlyphs(int index, const TEXT_ENGINE& engine, const FONT_GLYPH_SINK& sink);

// Draws every glyph of the font into its own layer (named after the
// character) in the work bank of unselected elements: three marker pads of
// an aperture without size at the origin, the cell's corner and the advance,
// the strokes as draws and the dots as flashes of a 10 mil round D-code, the
// cell just under 30 mm high. The path read; throws as ReadFontGlyphs, and
// "Cannot create text D Code".
std::string DownloadFontToLayers(int index, const TEXT_ENGINE& engine);

// Reads the glyphs back from layers 1..95 (both banks) and rewrites the
// font's file in the standard form; the file is replaced only once every
// layer has been read and the new file is complete. Throws the layer's
// refusal; the path written.
std::string LearnFontFromLayers(int index, TEXT_ENGINE& engine);

} // namespace kv
