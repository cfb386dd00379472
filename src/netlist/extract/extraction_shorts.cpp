/*
 * Takes the base file name from an extraction's options text, derives the "sct" file from it and
 * loads that file, or does nothing when no base name is given.
 */
#include "netlist/extract/extraction_shorts.hpp"

#include "checks/drc/short_circuits_file.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/text/key_value_fields.hpp"

#include <algorithm>

namespace kv {

std::string MacroTextValue(std::string_view text, std::string_view key) {
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        std::string_view field = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        // A field of blanks only gives npos, which min cuts to the field's size, since
        // remove_prefix must not go past the end.
        field.remove_prefix(std::min(field.find_first_not_of(' '), field.size()));
        // The first match wins, and case counts here, unlike in ParseContourOptions.
        if (KeyOfKeyValue(field) == key) {
            return RawValueOfKeyValue(field);
        }
    }
    return {};
}

std::string ShortsFileOfBase(std::string_view base) {
    return ChangeFileExtension(base, "sct");
}

std::string ExtractionShortsFile(std::string_view macroText) {
    const std::string base = MacroTextValue(macroText, "BaseFilename");
    return base.empty() ? std::string() : ShortsFileOfBase(base);
}

void ShowExtractionShorts(std::string_view macroText) {
    const std::string file = ExtractionShortsFile(macroText);
    if (!file.empty()) {
        LoadShortCircuitsFile(file, true);
    }
}

} // namespace kv
