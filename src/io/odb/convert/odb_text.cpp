/*
 * Moves whole files between disk and memory in binary mode, so line ends stay as they are, and
 * formats the numbers written into them.
 */
#include "io/odb/convert/odb_text.hpp"

#include "foundation/numbers/number_texts.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kv {

namespace {

constexpr int kDecimals = 6;

} // namespace

std::string ReadOdbText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteOdbText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a failed last write shows in the stream state tested next.
    out.close();
    if (!out) {
        throw std::runtime_error("Cannot write \"" + path.string() + "\"");
    }
}

std::string OdbNumber(double value) {
    return FormatNumberTrimmed(value, kDecimals);
}

} // namespace kv
