/*
 * Writes marker positions as report text; the marker version of the corners goes through
 * CornersText, so both share one format.
 */
#include "checks/run/marker_places.hpp"

#include "foundation/numbers/length_texts.hpp"

namespace kv {

std::string CornersText(const MARKER_CORNERS& corners) {
    return FormatPointInUnits(corners.first.x, corners.first.y, ",", false) + " " +
           FormatPointInUnits(corners.second.x, corners.second.y, ",", false);
}

std::string MarkerCornersText(const GX_MARKER& marker) {
    return CornersText(MarkerBox(marker));
}

std::string MarkerCentreText(const GX_MARKER& marker) {
    // A space parts x and y here, not a comma.
    const lPOINT centre = MarkerCentre(marker);
    return FormatPointInUnits(centre.x, centre.y, " ", false);
}

} // namespace kv
