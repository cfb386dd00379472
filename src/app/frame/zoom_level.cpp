/*
 * Formats, parses and applies the zoom. ApplyZoomLevel clamps the value itself, so ParseZoomText
 * only has to reject what is no positive number.
 */
#include "app/frame/zoom_level.hpp"

#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/text/format.hpp"
#include "view/navigation/view_position.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kv {

std::string ZoomText(double zoom) {
    std::string text = FormatString("%.4f", zoom);
    if (text.find('.') != std::string::npos) {
        // "2.5000" becomes "2.5", and "3.0000" becomes "3." and then "3". The test for a point
        // protects zeros of a whole number.
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text;
}

std::optional<double> ParseZoomText(std::string_view text) {
    std::string number(text);
    std::replace(number.begin(), number.end(), ',', '.');
    // Blanks are cut off here because std::from_chars does not skip them.
    const std::size_t first = number.find_first_not_of(' ');
    const std::size_t last = number.find_last_not_of(' ');
    if (first == std::string::npos) {
        return std::nullopt;
    }
    double zoom = 0;
    const char* begin = number.data() + first;
    const char* end = number.data() + last + 1;
    const auto [stop, error] = std::from_chars(begin, end, zoom);
    // A number followed by other text, as in "2x", stops before the end and is refused.
    if (error != std::errc() || stop != end || !std::isfinite(zoom) || zoom <= 0) {
        return std::nullopt;
    }
    return zoom;
}

void ApplyZoomLevel(view::VIEW_STATE& view, double zoom) {
    const double before = view.zoom;
    // The ratio below must use the clamped zoom, or the crosshair would shift at the limits.
    const double after = view::ClampZoom(view, zoom);
    const lPOINT cross = view.crosshair;
    // The crosshair keeps its distance from the centre in window pixels.
    const double keep = before / after;
    // From zoom 1 to 2 keep is 0.5: with the crosshair at 100 and the centre at 60, the new centre
    // is 100 - 40 * 0.5 = 80.
    const lPOINT centre =
        view::RoundPoint(cross.x - (cross.x - static_cast<double>(view.centre.x)) * keep,
                         cross.y - (cross.y - static_cast<double>(view.centre.y)) * keep);
    view::SetCentreAndZoom(view, after, centre.x, centre.y, true);
    view::ShowPointInView(view, cross.x, cross.y, true);
    FileService().RecordMacroStatementCode(kMacroZoomLevel, {});
}

} // namespace kv
