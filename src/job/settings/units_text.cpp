/*
 * Reads a unit with an optional scale from a short text, falling back to inch and 1.0 instead of
 * reporting an error.
 */
#include "job/settings/units_text.hpp"

#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/cam_settings.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv {

namespace {

// The words are views into the text and are valid only as long as its characters are. Runs of
// blanks and tabs count as one separator, so "  25.4   mm " gives "25.4" and "mm".
std::vector<std::string_view> BlankSeparatedWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) {
            break;
        }
        // For the last word the search finds nothing and returns npos, which the minimum cuts down
        // to the end of the text.
        const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

// The comparison is exact, including case, so a misspelt name falls through to inch.
int UnitsOfName(std::string_view name) {
    for (const int units : {kUnitsMil, kUnitsCm, kUnitsMm, kUnitsMicron}) {
        if (name == UnitsName(units)) {
            return units;
        }
    }
    return kUnitsInch;
}

} // namespace

UNITS_TEXT ParseUnitsText(std::string_view text) {
    const std::vector<std::string_view> words = BlankSeparatedWords(text);
    UNITS_TEXT result;
    if (words.size() == 1) {
        result.units = UnitsOfName(words[0]);
    } else if (words.size() == 2) {
        result.units = UnitsOfName(words[1]);
        const double scale = LeadingDouble(words[0]);
        // An unusable scale is replaced alone and the unit is kept: "0 mm" gives mm at 1.0, and
        // "0.5 mm" gives mm at 0.5. The isfinite test keeps infinity out.
        result.scale = scale > 0 && std::isfinite(scale) ? scale : 1.0;
    }
    return result;
}

UNITS_TEXT ParseUnitsText(const CAM_SETTINGS& record) {
    return ParseUnitsText(record.Text(settings::kDxfUnitsText));
}

} // namespace kv
