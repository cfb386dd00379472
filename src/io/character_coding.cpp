/*
 * Recognises which of three character codings a file uses and converts its text to and from ASCII.
 * Two tables of 256 entries, indexed by byte value and built on first use, hold the ASCII
 * character of each code, or 0 where the coding defines none. Detection of EBCDIC and EIA counts
 * the bytes the tables know, decoding looks them up and encoding inverts them, so a change to a
 * code list reaches all three.
 */
#include "io/character_coding.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace kv {

namespace {

// Enough of the file for the statistics; a coding shows in its first bytes.
constexpr std::size_t kCodingSampleSize = 64 * 1024;
// Share of the sample that must belong to a coding.
constexpr double kCodingShare = 0.95;

using CodeTable = std::array<char, 256>;

constexpr std::pair<std::uint8_t, char> kEbcdicCodes[] = {
    {0x05, '\t'}, {0x0D, '\r'}, {0x15, '\n'}, {0x25, '\n'}, {0x40, ' '},  {0x4B, '.'}, {0x4C, '<'},
    {0x4D, '('},  {0x4E, '+'},  {0x50, '&'},  {0x5A, '!'},  {0x5B, '$'},  {0x5C, '*'}, {0x5D, ')'},
    {0x5E, ';'},  {0x60, '-'},  {0x61, '/'},  {0x6B, ','},  {0x6C, '%'},  {0x6D, '_'}, {0x6E, '>'},
    {0x6F, '?'},  {0x7A, ':'},  {0x7B, '#'},  {0x7C, '@'},  {0x7D, '\''}, {0x7E, '='}, {0x7F, '"'},
};

constexpr std::pair<std::uint8_t, char> kEiaCodes[] = {
    {0x20, '0'},  {0x01, '1'}, {0x02, '2'}, {0x13, '3'}, {0x04, '4'}, {0x15, '5'}, {0x16, '6'},
    {0x07, '7'},  {0x08, '8'}, {0x19, '9'}, {0x61, 'A'}, {0x62, 'B'}, {0x73, 'C'}, {0x64, 'D'},
    {0x75, 'E'},  {0x76, 'F'}, {0x67, 'G'}, {0x68, 'H'}, {0x79, 'I'}, {0x51, 'J'}, {0x52, 'K'},
    {0x43, 'L'},  {0x54, 'M'}, {0x45, 'N'}, {0x46, 'O'}, {0x57, 'P'}, {0x58, 'Q'}, {0x49, 'R'},
    {0x32, 'S'},  {0x23, 'T'}, {0x34, 'U'}, {0x25, 'V'}, {0x26, 'W'}, {0x37, 'X'}, {0x38, 'Y'},
    {0x29, 'Z'},  {0x70, '+'}, {0x40, '-'}, {0x6B, '.'}, {0x3B, ','}, {0x31, '/'}, {0x10, ' '},
    {0x3E, '\t'}, {0x0B, '%'},
};

// The EIA end of block; blank tape and delete are padding.
constexpr std::uint8_t kEiaEndOfBlock = 0x80;
constexpr std::uint8_t kEiaBlankTape = 0x00;
constexpr std::uint8_t kEiaDelete = 0x7F;

CodeTable MakeEbcdicTable() {
    CodeTable table{};
    for (const auto& [code, c] : kEbcdicCodes) {
        table[code] = c;
    }
    const auto letters = [&](std::uint8_t first, char from, int count) {
        for (int i = 0; i < count; ++i) {
            table[static_cast<std::size_t>(first + i)] = static_cast<char>(from + i);
        }
    };
    letters(0xC1, 'A', 9);
    letters(0xD1, 'J', 9);
    letters(0xE2, 'S', 8);
    letters(0x81, 'a', 9);
    letters(0x91, 'j', 9);
    letters(0xA2, 's', 8);
    letters(0xF0, '0', 10);
    return table;
}

CodeTable MakeEiaTable() {
    CodeTable table{};
    for (const auto& [code, c] : kEiaCodes) {
        table[code] = c;
    }
    table[kEiaEndOfBlock] = '*';
    return table;
}

const CodeTable& EbcdicTable() {
    static const CodeTable table = MakeEbcdicTable();
    return table;
}

const CodeTable& EiaTable() {
    static const CodeTable table = MakeEiaTable();
    return table;
}

bool IsAsciiTextByte(std::uint8_t b) {
    return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\r' || b == '\n';
}

template <typename Belongs>
bool MostlyOf(std::string_view sample, Belongs&& belongs) {
    std::size_t count = 0;
    for (const char c : sample) {
        count += belongs(static_cast<std::uint8_t>(c)) ? 1U : 0U;
    }
    // A full sample of 65536 bytes needs 62260 that belong. An empty sample compares 0 with 0 and
    // passes, so an empty file counts as ASCII.
    return static_cast<double>(count) >= kCodingShare * static_cast<double>(sample.size());
}

} // namespace

CharacterCoding DetectCoding(std::string_view bytes) {
    const std::string_view sample = bytes.substr(0, kCodingSampleSize);
    // The first coding to reach the share wins, and the order matters because the codes overlap:
    // 0x61 is 'a' in ASCII, '/' in EBCDIC and 'A' in EIA.
    if (MostlyOf(sample, IsAsciiTextByte)) {
        return kCodingAscii;
    }
    if (MostlyOf(sample, [](std::uint8_t b) { return EbcdicTable()[b] != 0; })) {
        return kCodingEbcdic;
    }
    // Padding has no character in the table but counts here, or a long blank leader would push a
    // tape below the share.
    if (MostlyOf(sample, [](std::uint8_t b) {
            return EiaTable()[b] != 0 || b == kEiaBlankTape || b == kEiaDelete;
        })) {
        return kCodingEia;
    }
    return kCodingAscii;
}

std::string DecodeToAscii(std::string_view bytes, CharacterCoding coding) {
    if (coding == kCodingAscii) {
        return std::string(bytes);
    }
    const CodeTable& table = coding == kCodingEbcdic ? EbcdicTable() : EiaTable();
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const std::uint8_t b = static_cast<std::uint8_t>(c);
        if (table[b] == 0) {
            continue;
        }
        text += table[b];
        // The bytes 0x67 0x20 0x13 0x80 become "G03*" and a line feed.
        if (coding == kCodingEia && b == kEiaEndOfBlock) {
            text += '\n';
        }
    }
    return text;
}

std::string EncodeFromAscii(std::string_view text, CharacterCoding coding) {
    if (coding == kCodingAscii) {
        return std::string(text);
    }
    const CodeTable& table = coding == kCodingEbcdic ? EbcdicTable() : EiaTable();
    std::array<char, 256> codes{};
    for (std::size_t b = 0; b < table.size(); ++b) {
        // The lowest code wins where two share a character: a line feed becomes 0x15 in EBCDIC,
        // not 0x25. EIA has no code for it, so "*\n" goes back to the single byte 0x80.
        if (table[b] != 0 && codes[static_cast<std::uint8_t>(table[b])] == 0) {
            codes[static_cast<std::uint8_t>(table[b])] = static_cast<char>(b);
        }
    }
    std::string bytes;
    bytes.reserve(text.size());
    for (const char c : text) {
        const char code = codes[static_cast<std::uint8_t>(c)];
        if (code != 0) {
            bytes += code;
        }
    }
    return bytes;
}

} // namespace kv
