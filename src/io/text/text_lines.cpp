/*
 * Splits a text into views of the caller's characters, which must outlive the lines.
 */
#include "io/text/text_lines.hpp"

#include "foundation/text/strings.hpp"

namespace kv {

bool TEXT_LINES::Next(std::string_view& line) {
    if (at_ >= text_.size()) {
        return false;
    }
    std::size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) {
        end = text_.size();
    }
    line = text_.substr(at_, end - at_);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    // After an unterminated last line this passes the size and ends the walk; a final line feed
    // yields no extra empty line.
    at_ = end + 1;
    return true;
}

std::string_view FirstNonBlankLine(std::string_view text) {
    TEXT_LINES lines(text);
    std::string_view line;
    while (lines.Next(line)) {
        line = TrimSpace(line);
        if (!line.empty()) {
            return line;
        }
    }
    return {};
}

} // namespace kv
