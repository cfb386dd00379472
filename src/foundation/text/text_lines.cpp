/*
 * Cuts a text into lines that are views into the caller's buffer, which must therefore outlive
 * them.
 */
#include "foundation/text/text_lines.hpp"

namespace kv {

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a line feed, end is npos and substr takes the rest.
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return lines;
}

} // namespace kv
