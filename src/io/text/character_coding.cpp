#include "io/text/character_coding.hpp"

#include <cstddef>
#include <cstdint>

namespace kv {

namespace {

// Enough of the file for the statistics; a coding shows in its first bytes.
constexpr std::size_t kCodingSampleSize = 64 * 1024;
// Share of the sample that must belong to a coding.
constexpr double kCodingShare = 0.95;

// Blank tape and delete are EIA's padding.
constexpr std::uint8_t kEiaBlankTape = 0x00;
constexpr std::uint8_t kEiaDelete = 0x7F;

bool IsAsciiTextByte(std::uint8_t b) {
    return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\r' || b == '\n';
}

template <typename Belongs>
bool MostlyOf(std::string_view sample, Belongs&& belongs) {
    std::size_t count = 0;
    for (const char c : sample) {
        count += belongs(static_cast<std::uint8_t>(c)) ? 1U : 0U;
    }
    return static_cast<double>(count) >= kCodingShare * static_cast<double>(sample.size());
}

} // namespace

CharacterCoding DetectCoding(std::string_view bytes) {
    const std::string_view sample = bytes.substr(0, kCodingSampleSize);
    if (MostlyOf(sample, IsAsciiTextByte)) {
        return kCodingAscii;
    }
    if (MostlyOf(sample, [](std::uint8_t b) { return AsciiOfCodedByte(kCodingEbcdic, b) != 0; })) {
        return kCodingEbcdic;
    }
    if (MostlyOf(sample, [](std::uint8_t b) {
            return AsciiOfCodedByte(kCodingEia, b) != 0 || b == kEiaBlankTape || b == kEiaDelete;
        })) {
        return kCodingEia;
    }
    return kCodingAscii;
}

std::string DecodeToAscii(std::string_view bytes, CharacterCoding coding) {
    if (coding == kCodingAscii) {
        return std::string(bytes);
    }
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const int ascii = AsciiOfCodedByte(coding, static_cast<std::uint8_t>(c));
        if (ascii == 0) {
            continue;
        }
        // The sniffers read EIA's end of block as the "*" it stands for.
        if (coding == kCodingEia && ascii == '\n') {
            text += '*';
        }
        text += static_cast<char>(ascii);
    }
    return text;
}

} // namespace kv
