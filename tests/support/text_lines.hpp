#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kv {

// The lines of a text that ends each with "\n" or "\r\n", without their ends;
// what follows the last line end is left out.
inline std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace kv
