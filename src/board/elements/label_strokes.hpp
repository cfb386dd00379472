#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A component label as its component keeps it: the text and where it
// stands. Its strokes are not kept: they are the loaded font's glyphs,
// placed each time the label is drawn, so that a label costs its component
// a few words. A height below 1 is no label.
struct LABEL_LAYOUT {
    std::string text;
    // The centre of the box the label stands in.
    lPOINT at;
    std::int32_t height = 0;
    bool mirror = false;
    double angleDegrees = 0;
};

// The text in the stroke font "ODB Standard" at the character height, set
// at the centre of the box. Mirror (x negated) and then the
// counter-clockwise angle act about the label's own centre, and only while
// the settings (asked now) let labels follow their component.
LABEL_LAYOUT LayoutLabel(std::string_view text, const lRECT& box, std::int32_t height, bool mirror,
                         double angleDegrees);

// The label's strokes, centred on their extent at its place. An empty text,
// no height or a font file found nowhere give none, without a message:
// labels are drawn while the view paints.
std::vector<END_PTS> LabelStrokes(const LABEL_LAYOUT& label);

} // namespace kv
