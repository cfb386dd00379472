#include "netlist/extract/extraction_shorts.hpp"

#include "foundation/reporting/messages.hpp"
#include "foundation/text/key_value_fields.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kv {

std::string MacroTextValue(std::string_view text, std::string_view key) {
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        std::string_view field = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        field.remove_prefix(std::min(field.find_first_not_of(' '), field.size()));
        if (KeyOfKeyValue(field) == key) {
            return RawValueOfKeyValue(field);
        }
    }
    return {};
}

std::string ExtractionShortsFile(std::string_view macroText) {
    const std::string base = MacroTextValue(macroText, "BaseFilename");
    return base.empty() ? std::string() : base + ".sct";
}

void ShowExtractionShorts(std::string_view macroText) {
    const std::string file = ExtractionShortsFile(macroText);
    std::error_code error;
    if (!file.empty() && std::filesystem::is_regular_file(file, error)) {
        SetStatusBarText(file);
    }
}

} // namespace kv
