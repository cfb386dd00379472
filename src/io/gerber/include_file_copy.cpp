/*
 * Copies a file's text into the output in one piece, leaving out control characters other than
 * white space; false when it cannot be opened.
 */
#include "io/gerber/include_file_copy.hpp"

#include "job/text_channel.hpp"

#include <cctype>
#include <fstream>
#include <iterator>

namespace kv {

bool CopyIncludeFile(TEXT_CHANNEL& out, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::string kept;
    for (auto it = std::istreambuf_iterator<char>(file); it != std::istreambuf_iterator<char>();
         ++it) {
        // std::isspace needs a non-negative value, which a plain char above 127 may not be.
        const auto byte = static_cast<unsigned char>(*it);
        if (byte >= 32 || std::isspace(byte) != 0) {
            kept += static_cast<char>(byte);
        }
    }
    out.OutputText(kept);
    return true;
}

} // namespace kv
