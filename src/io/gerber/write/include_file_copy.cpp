/*
 * Copies an optional text file into an output channel: it is read whole in binary mode, filtered
 * in memory and written in one piece.
 */
#include "io/gerber/write/include_file_copy.hpp"

#include "io/text/text_channel.hpp"

#include <cctype>
#include <fstream>
#include <sstream>

namespace kv {

bool CopyIncludeFile(TEXT_CHANNEL& out, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    std::string kept;
    for (const char c : bytes.str()) {
        // isspace is defined only for unsigned char values and EOF, so a negative char must be
        // converted first.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 || std::isspace(byte) != 0) {
            kept += c;
        }
    }
    out.OutputText(kept);
    return true;
}

} // namespace kv
