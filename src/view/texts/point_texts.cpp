/*
 * Formats points, boxes and segments for display. The bracketed, box, colon and segment forms
 * build on FormatPoint, so a change to its number format shows in them too. FormatThreePoints
 * takes doubles and formats one coordinate at a time.
 */
#include "view/texts/point_texts.hpp"

#include "foundation/numbers/length_texts.hpp"

namespace kv::view {

std::string FormatPoint(lPOINT point, std::string_view separator) {
    return FormatPointInUnits(point.x, point.y, separator, false);
}

std::string FormatPointWithUnits(lPOINT point, std::string_view separator) {
    return FormatPointInUnits(point.x, point.y, separator, true);
}

std::string FormatPointParenthesized(lPOINT point) {
    return "(" + FormatPoint(point, ", ") + ")";
}

std::string FormatBox(const END_PTS& corners) {
    return FormatPointParenthesized(corners.start) + " " + FormatPointParenthesized(corners.end);
}

std::string FormatPointAfterColon(lPOINT point) {
    return ": " + FormatPoint(point, " ");
}

std::string FormatSegmentAfterColon(const END_PTS& segment) {
    return ": " + FormatPoint(segment.start, " ") + ";  " + FormatPoint(segment.end, " ");
}

std::string FormatThreePoints(const std::array<DPOINT, 3>& points) {
    std::string text;
    for (const DPOINT& p : points) {
        // The text is empty only before the first point, so three points get two commas and none
        // leads or trails.
        if (!text.empty()) {
            text += ", ";
        }
        text += FormatLengthDouble(p.x) + " " + FormatLengthDouble(p.y);
    }
    return text;
}

} // namespace kv::view
