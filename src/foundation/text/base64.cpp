/*
 * Converts a string to Base64 and back, building the result apart and replacing the argument at
 * the end. Encoding packs three bytes into 24 bits and cuts them into four characters; decoding
 * gathers four characters into the same 24 bits. Neither direction rejects input: both return
 * true.
 */
#include "foundation/text/base64.hpp"

#include <cstdint>

namespace kv {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Must stay the exact inverse of kAlphabet: 'A' is 0, 'a' 26 and '0' 52. -1 marks a character
// outside it.
int SextetOf(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    return c == '/' ? 63 : -1;
}

} // namespace

bool Base64EncodeInPlace(std::string& text) {
    std::string out;
    int groups = 0;
    for (std::size_t i = 0; i < text.size(); i += 3) {
        // 19 groups of four characters make a line of 76. The break is written only when another
        // group follows, so the text never ends with one.
        if (groups == 19) {
            out += "\r\n";
            groups = 0;
        }
        const std::size_t n = std::min<std::size_t>(3, text.size() - i);
        std::uint32_t bits = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            // Without the cast a char above 127 could be negative and spill ones into the
            // neighbouring bytes. Bytes past the end count as zero.
            const auto byte = k < n ? static_cast<unsigned char>(text[i + k]) : 0U;
            bits = (bits << 8) | byte;
        }
        for (std::size_t k = 0; k < 4; ++k) {
            // n bytes need n + 1 characters and the rest is padding: "A" gives "QQ==".
            out += k <= n ? kAlphabet[(bits >> (18 - 6 * k)) & 63U] : '=';
        }
        ++groups;
    }
    text = std::move(out);
    return true;
}

bool Base64DecodeInPlace(std::string& text) {
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const int sextet = SextetOf(c);
        if (sextet < 0) {
            continue;
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(sextet);
        if (++count == 4) {
            out += static_cast<char>((bits >> 16) & 0xFFU);
            out += static_cast<char>((bits >> 8) & 0xFFU);
            out += static_cast<char>(bits & 0xFFU);
            bits = 0;
            count = 0;
        }
    }
    // A last quartet cut short gives the whole bytes its characters hold.
    if (count >= 2) {
        // Moves the bits to where a full quartet would have them: "QQ" holds 1040, which shifted
        // by 12 is 0x410000, and its top byte is "A". A single leftover character has only six
        // bits and yields nothing.
        bits <<= 6 * (4 - count);
        out += static_cast<char>((bits >> 16) & 0xFFU);
        if (count == 3) {
            out += static_cast<char>((bits >> 8) & 0xFFU);
        }
    }
    // Without a zero byte find gives npos, and substr then keeps everything.
    text = out.substr(0, out.find('\0'));
    return true;
}

} // namespace kv
