/*
 * Draws a label piece by piece, cutting its text at carriage returns. DrawLabel loads the font and
 * sets the scales, then PlacePiece draws a piece, for origin codes above 1 after a dry run whose
 * end position tells OriginOffset how far to shift. The label's pen carries the position from one
 * piece to the next, so drawing changes the label.
 */
#include "board/elements/label_text.hpp"

#include <string_view>

namespace kv {

namespace {

constexpr char kLabelLineEnd = 13;

// How far the origin code moves the text off the pen point, in font units:
// the dry run has left the pen at the end of the piece.
struct OFFSET {
    double h = 0;
    double v = 0;
};

OFFSET OriginOffset(const TEXT_ENGINE& engine, int code) {
    const double half = engine.CellHeight() * engine.LineFactor() * 0.5;
    // Codes 11 to 19 share the column and row of 1 to 9. With PenX 60, PenY 0 and half 10, code 5
    // gives (30, 5); code 19 starts like 9 with (60, 10) and, for a quarter of 3, ends at (63,
    // 15).
    const int c = code >= 11 ? code - 10 : code;
    OFFSET offset{engine.PenX(), half - engine.PenY()};
    if (c >= 1 && c <= 3) {
        offset.h = 0;
    } else if (c >= 4 && c <= 6) {
        offset.h *= 0.5;
    }
    if (c == 1 || c == 4 || c == 7) {
        offset.v = 0;
    } else if (c == 2 || c == 5 || c == 8) {
        offset.v *= 0.5;
    }
    if (code >= 11 && code <= 19) {
        const double quarter = engine.CellWidth() * engine.CharFactor() * 0.25;
        if (code <= 13) {
            offset.h -= quarter;
        } else if (code >= 17) {
            offset.h += quarter;
        }
        const double rowQuarter = half * 0.5;
        if (code == 11 || code == 14 || code == 17) {
            offset.v -= rowQuarter;
        } else if (code == 13 || code == 16 || code == 19) {
            offset.v += rowQuarter;
        }
    }
    return offset;
}

void PlacePiece(TEXT_ENGINE& engine, LABEL_TEXT& label, std::string_view piece, bool newLine,
                const STROKE_SINK& sink) {
    double originX = label.pen.x;
    double originY = label.pen.y;
    engine.SetOrigin(originX, originY);
    engine.SetPen(0, 0);
    if (label.origin > 1) {
        // The empty sink throws the strokes away; just the pen's travel matters here.
        engine.StrokeCharacters(piece, [](const END_PTS&) {});
        const OFFSET offset = OriginOffset(engine, label.origin);
        // The offset is along the board's axes, not the text's.
        originX -= offset.h * engine.XScale();
        originY -= offset.v * engine.YScale();
        engine.SetOrigin(originX, originY);
        engine.SetPen(0, 0);
    }
    engine.StrokeCharacters(piece, sink);
    if (newLine) {
        // The carriage return was cut off the piece, so its move to the line's start is done here.
        engine.SetPen(0, engine.PenY());
    }
    label.pen = engine.PenOnBoard();
}

} // namespace

bool DrawLabel(TEXT_ENGINE& engine, LABEL_TEXT& label, const STROKE_SINK& sink) {
    // The font has to be loaded before SetupLabel, which divides by its design height.
    if (label.height < 1 || !engine.LoadFont(label.font) || !engine.SetupLabel(label)) {
        return false;
    }
    std::string_view rest = label.text;
    for (std::size_t cr = rest.find(kLabelLineEnd); cr != std::string_view::npos;
         cr = rest.find(kLabelLineEnd)) {
        PlacePiece(engine, label, rest.substr(0, cr), true, sink);
        label.lineStart = label.pen;
        rest.remove_prefix(cr + 1);
    }
    PlacePiece(engine, label, rest, false, sink);
    return true;
}

} // namespace kv
