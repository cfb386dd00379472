#pragma once

#include "foundation/text/strings.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace kv {

// The whole file; empty when it cannot be read.
std::string ReadOdbText(const std::filesystem::path& path);
// Writes the file whole; throws naming it when it cannot be written.
void WriteOdbText(const std::filesystem::path& path, const std::string& text);
// A length in mm (or any unit) with six decimals, trailing zeros dropped.
std::string OdbNumber(double value);

// Each line of the text trimmed, CR dropped.
template <typename F>
void ForEachOdbLine(std::string_view text, F&& f) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        f(TrimSpace(text.substr(at, end - at)));
        at = end + 1;
    }
}

} // namespace kv
