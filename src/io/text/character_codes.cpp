/*
 * Translates single characters between ASCII and the EBCDIC and EIA codings. The write tables are
 * built from the code lists plus runs for letters and digits, and the read tables are derived from
 * the write tables, so a changed code takes effect both ways. CodedByte and AsciiOfCodedByte look
 * bytes up in tables built once, on first use. In both directions 0 also stands for "no
 * equivalent".
 */
#include "io/text/character_codes.hpp"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

namespace kv {

namespace {

using WriteTable = std::array<std::uint8_t, 128>;
using ReadTable = std::array<int, 256>;

// Cleared from a byte before the EIA lookup, so the read table needs no second entry for codes
// that carry it.
constexpr std::uint8_t kEiaParity = 0x10;
constexpr std::uint8_t kEiaTab = 0x2E;

// The printable characters, then the controls, as EBCDIC.
constexpr std::pair<char, std::uint8_t> kEbcdicCodes[] = {
    {' ', 0x40},  {'!', 0x5A},  {'"', 0x7F},  {'#', 0x7B},  {'$', 0x5B},  {'%', 0x6C},
    {'&', 0x50},  {'\'', 0x7D}, {'(', 0x4D},  {')', 0x5D},  {'*', 0x5C},  {'+', 0x4E},
    {',', 0x6B},  {'-', 0x60},  {'.', 0x4B},  {'/', 0x61},  {':', 0x7A},  {';', 0x5E},
    {'<', 0x4C},  {'=', 0x7E},  {'>', 0x6E},  {'?', 0x6F},  {'@', 0x7C},  {'[', 0xC0},
    {'\\', 0xE0}, {']', 0xD0},  {'^', 0x4A},  {'_', 0x6D},  {'`', 0x79},  {'{', 0x8B},
    {'|', 0xFA},  {'}', 0x9B},  {'~', 0xA1},  {'\t', 0x05}, {'\n', 0x25}, {'\r', 0x0D},
    {'\b', 0x16}, {0x7F, 0x07}, {0x01, 0x01}, {0x02, 0x02}, {0x03, 0x03}, {0x04, 0x37},
    {0x05, 0x2D}, {0x06, 0x2E}, {0x07, 0x2F}, {0x0B, 0x0B}, {0x0C, 0x0C}, {0x0E, 0x0E},
    {0x0F, 0x0F}, {0x10, 0x10}, {0x11, 0x11}, {0x12, 0x12}, {0x13, 0x13}, {0x14, 0x3C},
    {0x15, 0x3D}, {0x16, 0x32}, {0x17, 0x26}, {0x18, 0x18}, {0x19, 0x19}, {0x1A, 0x3F},
    {0x1B, 0x27}, {0x1C, 0x1C}, {0x1D, 0x1D}, {0x1E, 0x1E}, {0x1F, 0x1F},
};

// The characters EIA reads back; carriage return, line feed and "*" are its
// end of block.
constexpr std::pair<char, std::uint8_t> kEiaCodes[] = {
    {'0', 0x20}, {'+', 0x60}, {'-', 0x40}, {'.', 0x6B},
    {'/', 0x21}, {',', 0x2B}, {'%', 0x0B}, {'&', 0x0E},
};

WriteTable MakeEbcdicWrite() {
    WriteTable table{};
    for (const auto& [c, code] : kEbcdicCodes) {
        table[static_cast<std::uint8_t>(c)] = code;
    }
    // Fills upper and lower case together: ASCII lower case lies 32 above upper case, its EBCDIC
    // code 0x40 below. 'A' becomes 0xC1 and 'a' 0x81.
    const auto run = [&table](char from, int count, int first) {
        for (int i = 0; i < count; ++i) {
            table[static_cast<std::size_t>(from + i)] = static_cast<std::uint8_t>(first + i);
            table[static_cast<std::size_t>(from + 32 + i)] =
                static_cast<std::uint8_t>(first - 0x40 + i);
        }
    };
    run('A', 9, 0xC1);
    run('J', 9, 0xD1);
    run('S', 8, 0xE2);
    for (int i = 0; i < 10; ++i) {
        table[static_cast<std::size_t>('0' + i)] = static_cast<std::uint8_t>(0xF0 + i);
    }
    return table;
}

WriteTable MakeEiaWrite() {
    WriteTable table{};
    for (const auto& [c, code] : kEiaCodes) {
        table[static_cast<std::uint8_t>(c)] = code;
    }
    // Digits 1 to 9 are their own value; 0 has a separate code in kEiaCodes.
    for (int i = 1; i <= 9; ++i) {
        table[static_cast<std::size_t>('0' + i)] = static_cast<std::uint8_t>(i);
    }
    const auto run = [&table](char from, int count, int first) {
        for (int i = 0; i < count; ++i) {
            // Both cases share one code, so case is lost in EIA.
            const auto code = static_cast<std::uint8_t>(first + i);
            table[static_cast<std::size_t>(from + i)] = code;
            table[static_cast<std::size_t>(from + 32 + i)] = code;
        }
    };
    // Letters: A-I 61-69, J-R 41-49, S-Z 22-29.
    run('A', 9, 0x61);
    run('J', 9, 0x41);
    run('S', 8, 0x22);
    table['\b'] = 0x2A;
    table[0x7F] = 0x6F;
    table['\r'] = kEiaEndOfBlock;
    table['\n'] = kEiaEndOfBlock;
    table['*'] = kEiaEndOfBlock;
    return table;
}

ReadTable MakeEbcdicRead() {
    const WriteTable write = MakeEbcdicWrite();
    ReadTable table{};
    // Every character from 1 to 127 has a code of its own, so the inversion loses nothing. Bytes
    // that no character uses keep 0.
    for (std::size_t c = 1; c < write.size(); ++c) {
        table[write[c]] = static_cast<int>(c);
    }
    return table;
}

ReadTable MakeEiaRead() {
    const WriteTable write = MakeEiaWrite();
    ReadTable table{};
    // Listed explicitly instead of inverting the whole table, where lower case would overwrite
    // upper case on the shared codes.
    for (const char c : std::string_view("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ+-./,%&")) {
        table[write[static_cast<std::uint8_t>(c)]] = c;
    }
    // Three characters are written as end of block; reading settles on the line feed.
    table[kEiaEndOfBlock] = '\n';
    table[kEiaTab] = '\t';
    return table;
}

} // namespace

std::uint8_t CodedByte(CharacterCoding coding, std::uint8_t c) {
    static const WriteTable ebcdic = MakeEbcdicWrite();
    static const WriteTable eia = MakeEiaWrite();
    if (coding == kCodingAscii) {
        return c;
    }
    const WriteTable& table = coding == kCodingEbcdic ? ebcdic : eia;
    // Characters above 127 lie outside the table and give 0; ASCII has already passed them through
    // unchanged.
    return c < table.size() ? table[c] : 0;
}

int AsciiOfCodedByte(CharacterCoding coding, std::uint8_t byte) {
    static const ReadTable ebcdic = MakeEbcdicRead();
    static const ReadTable eia = MakeEiaRead();
    if (coding == kCodingAscii) {
        return byte;
    }
    if (coding == kCodingEbcdic) {
        return ebcdic[byte];
    }
    // With the parity bit removed, 0x13 and 0x03 both read as '3'.
    return eia[static_cast<std::size_t>(byte & ~kEiaParity)];
}

} // namespace kv
