#pragma once

#include <cstddef>
#include <string_view>

namespace kv {

// Walks the lines of a text (LF or CR LF), each without its line end.
class TEXT_LINES {
public:
    explicit TEXT_LINES(std::string_view text) : text_(text) {}

    // False after the last line.
    bool Next(std::string_view& line);

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// The first line that is not blank, without its surrounding blanks.
std::string_view FirstNonBlankLine(std::string_view text);

// The first bytes of a file, where the sniffers look for a signature.
inline std::string_view Head(std::string_view text, std::size_t size) {
    return text.substr(0, size);
}

} // namespace kv
