#pragma once

#include "board/elements/stroke_text.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <string>

namespace kv {

// A plotter label: text drawn in a stroke font from a pen point, placed by
// an origin code, its lines spaced by factors rather than added lengths.
struct LABEL_TEXT {
    std::int32_t width = 0; // 0: from the height
    std::int32_t height = 0;
    double angle = 0;       // degrees, counter-clockwise
    double charSpacing = 0; // the advance is scaled by 1 + this
    double lineSpacing = 0; // the line step is scaled by 1 + this
    // Where the next line starts; moved on as lines are drawn.
    lPOINT pen{0, 0};
    // The start of the last line that ended in a carriage return.
    lPOINT lineStart{0, 0};
    std::string text;
    // 1..9, or 11..19 for a quarter cell further out: the column (1..3 left,
    // 4..6 centre, 7..9 right) and row (1, 4, 7 bottom; 2, 5, 8 middle; 3, 6,
    // 9 top) of the text that sits on the pen point. Below 2 the text starts
    // at the pen point.
    std::int8_t origin = 1;
    std::uint8_t font = 0; // index of the text font table
};

// Draws the label's strokes into the sink, each carriage return starting a
// line placed again from the pen point, and moves the pen point on. False,
// nothing drawn, when the font cannot be loaded or the height is below 1.
bool DrawLabel(TEXT_ENGINE& engine, LABEL_TEXT& label, const STROKE_SINK& sink);

} // namespace kv
