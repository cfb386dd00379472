/*
 * Lays out a component label and later turns it into strokes. LayoutLabel fixes text, centre and
 * orientation; LabelStrokes has StrokeLabel draw the text upright from (0, 0) and then moves the
 * result into place, so the engine itself gets no mirror or angle.
 */
#include "board/elements/label_strokes.hpp"

#include "board/elements/label_text.hpp"
#include "board/elements/stroke_text.hpp"
#include "board/elements/text_block_geometry.hpp"
#include "board/store/board_services.hpp"
#include "geometry/primitives/rotations.hpp"

namespace kv {

namespace {

constexpr int kLabelFont = 6; // "ODB Standard"

// The strokes of the text from the origin, through the program's engine,
// whose font stays loaded from one label to the next.
std::vector<END_PTS> StrokeLabel(std::string_view text, std::int32_t height) {
    std::vector<END_PTS> strokes;
    TEXT_ENGINE& engine = ProgramTextEngine();
    if (text.empty() || height < 1) {
        return strokes;
    }
    // HasFontFile is asked first because LoadFont reports a missing file, and each drawing would
    // repeat that message. The engine is shared, so another text may have left a different font in
    // it.
    if (engine.LoadedFont() != kLabelFont &&
        (!engine.HasFontFile(kLabelFont) || !engine.LoadFont(kLabelFont))) {
        return strokes;
    }
    LABEL_TEXT label;
    label.height = height;
    label.font = kLabelFont;
    if (!engine.SetupLabel(label)) {
        return strokes;
    }
    // SetupLabel leaves the origin of the previous text in the shared engine, so it is set here.
    engine.SetOrigin(0, 0);
    engine.SetPen(0, 0);
    engine.StrokeCharacters(text, [&strokes](const END_PTS& s) { strokes.push_back(s); });
    return strokes;
}

} // namespace

LABEL_LAYOUT LayoutLabel(std::string_view text, const lRECT& box, std::int32_t height, bool mirror,
                         double angleDegrees) {
    LABEL_LAYOUT label{std::string(text), box.Centre(), height, mirror, angleDegrees};
    if (!BoardSettingsService().ApplyComponentRotateMirror()) {
        label.mirror = false;
        label.angleDegrees = 0;
    }
    return label;
}

std::vector<END_PTS> LabelStrokes(const LABEL_LAYOUT& label) {
    std::vector<END_PTS> strokes = StrokeLabel(label.text, label.height);
    lRECT extent = kEmptyRect;
    for (const END_PTS& s : strokes) {
        extent.IncludePoint(s.start.x, s.start.y);
        extent.IncludePoint(s.end.x, s.end.y);
    }
    const lPOINT from = extent.Centre();
    const double radians = label.angleDegrees * kRadiansPerDegree;
    const auto place = [&](lPOINT p) {
        // Mirroring comes before turning, both about the centre: a point 30 to the right goes to
        // -30 and, at 90 degrees, ends at (0, -30) from label.at.
        p = p - from;
        if (label.mirror) {
            p.x = -p.x;
        }
        p.RotateRadians(radians);
        return p + label.at;
    };
    for (END_PTS& s : strokes) {
        s.start = place(s.start);
        s.end = place(s.end);
    }
    return strokes;
}

} // namespace kv
