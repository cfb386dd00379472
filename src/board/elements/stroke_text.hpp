#pragma once

#include "board/tables/stroke_font_file.hpp"
#include "geometry/primitives/point.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace kv {

struct LABEL_TEXT;
struct TEXT_BLOCK_NODE;

// The text form of a font and its aspect ratio, as a text block keeps it:
// the font name, then " /" and the ratio when the ratio is not 1.
struct FONT_SPEC {
    std::string name;
    double aspect = 1.0;
};

// A "/" after the first character splits off the ratio; a text with no "/"
// or one that starts with it is a name alone, ratio 1.
FONT_SPEC ParseFontSpec(std::string_view spec);
std::string FormatFontSpec(const FONT_SPEC& spec);

using STROKE_SINK = std::function<void(const END_PTS&)>;

// The stroke-font engine: one font loaded at a time (a stroke file kept open
// between texts, or a built-in dot-matrix font) and the placement of the
// text being stroked, set again for every text.
class TEXT_ENGINE {
public:
    // Font files are looked for in the folder when one is given, else beside
    // the program and then along PATH.
    explicit TEXT_ENGINE(std::string fontFolder = {});
    // Closes the loaded font; empty for the program's own folders.
    void SetFontFolder(std::string fontFolder);

    // The font of a text font table index. False after the error is shown:
    // 25 for a file that is not found, 12 for one that is not a font; also
    // false for a barcode or unknown index, which have no strokes.
    bool LoadFont(int index);
    // Whether LoadFont would find the font's file, asked without a message;
    // true for the built-in dot-matrix fonts.
    bool HasFontFile(int index) const;
    int LoadedFont() const { return loadedFont_; }
    // The path of the font's file where LoadFont would find it; empty when
    // there is none.
    std::string FontPath(int index) const;
    void CloseFontFile();

    // The placement of the text with the loaded font. False, with nothing
    // set, for a height, width or aspect that cannot scale glyphs.
    bool Setup(const TEXT_BLOCK_NODE& text);
    // The placement of a label: aspect 1, not mirrored, and spacing that
    // scales the advance and the line step by 1 + the label's factors rather
    // than adding to them. The origin and pen are the caller's to set.
    bool SetupLabel(const LABEL_TEXT& label);
    void SetOrigin(double x, double y);
    void SetPen(double x, double y);
    double PenX() const { return penX_; }
    double PenY() const { return penY_; }
    // The pen's place in board coordinates.
    lPOINT PenOnBoard() const { return Place(0, 0); }
    // The cell and scales of the loaded font, in font units and board units
    // per font unit, and the factors of label spacing.
    std::int32_t CellWidth() const { return cellWidth_; }
    std::int32_t CellHeight() const { return cellHeight_; }
    double XScale() const { return xScale_; }
    double YScale() const { return yScale_; }
    double CharFactor() const { return charFactor_; }
    double LineFactor() const { return lineFactor_; }

    // The strokes of the characters in board coordinates: CR returns to the
    // line start, LF moves one line down, backspace steps back over the last
    // glyph, characters 128..255 draw "?". A glyph the file cannot give ends
    // the text there.
    void StrokeCharacters(std::string_view characters, const STROKE_SINK& sink);

    // The cell of the loaded font and the step from one line to the next,
    // in board units, with the current placement.
    lPOINT CellSize() const;
    lPOINT LineAdvance() const;

private:
    // Empty when the file is found nowhere.
    std::string FontFilePath(const std::string& name) const;
    lPOINT Place(double x, double y) const;
    bool StrokeGlyph(unsigned char c, const STROKE_SINK& sink);

    std::string fontFolder_;
    STROKE_FONT_FILE file_;
    STROKE_GLYPH glyph_;
    int loadedFont_ = -1;
    std::int32_t cellWidth_ = 0;
    std::int32_t cellHeight_ = 0;
    std::int32_t designHeight_ = 1;

    double xScale_ = 0;
    double yScale_ = 0;
    double sin_ = 0;
    double cos_ = 1;
    bool mirrored_ = false;
    double originX_ = 0;
    double originY_ = 0;
    double penX_ = 0;
    double penY_ = 0;
    double charSpacing_ = 0;
    double lineSpacing_ = 0;
    bool proportional_ = false;
    double charFactor_ = 1;
    double lineFactor_ = 1;
    std::int32_t lastAdvance_ = 0;
};

// Loads the text's font, places and strokes the whole text; false when the
// font or the placement is refused.
bool StrokeTextBlock(TEXT_ENGINE& engine, const TEXT_BLOCK_NODE& text, const STROKE_SINK& sink);

} // namespace kv
