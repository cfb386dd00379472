#pragma once

#include "foundation/text/strings.hpp"

#include <array>
#include <cstddef>
#include <string_view>

namespace kv {

// How a text file groups coordinates into blocks.
enum class BlockSyntax {
    // Blocks end with '*'; '%' encloses parameter blocks and G04 starts a
    // comment, neither of which holds coordinates.
    kGerber,
    // Blocks end with a line end; ';' starts a comment.
    kNc,
};

// A number's text ([+-]digits[.digits]) and the offset of its last point
// in it, npos without one.
struct COORDINATE_NUMBER {
    std::string_view text;
    std::size_t point = std::string_view::npos;
};

namespace coordinate_scan {

inline bool IsNumberByte(char c) {
    return IsAsciiDigit(c) || c == '.';
}

inline std::size_t SkipTo(std::string_view text, std::size_t at, char end) {
    const std::size_t found = text.find(end, at);
    return found == std::string_view::npos ? text.size() : found;
}

// The number at `at`; its end in `at`.
inline COORDINATE_NUMBER NumberAt(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    std::size_t point = std::string_view::npos;
    for (; at < text.size() && IsNumberByte(text[at]); ++at) {
        point = text[at] == '.' ? at - start : point;
    }
    return {text.substr(start, at - start), point};
}

// Bytes the scan acts on in each syntax; every other byte is passed over with
// one look-up, which is most of a file.
constexpr std::array<bool, 256> StopBytes(BlockSyntax syntax) {
    std::array<bool, 256> stops{};
    const bool gerber = syntax == BlockSyntax::kGerber;
    for (const char c : gerber ? std::string_view("XY*%G") : std::string_view("XY\n;")) {
        stops[static_cast<unsigned char>(c)] = true;
    }
    return stops;
}

inline constexpr std::array<bool, 256> kGerberStops = StopBytes(BlockSyntax::kGerber);
inline constexpr std::array<bool, 256> kNcStops = StopBytes(BlockSyntax::kNc);

inline bool IsGerberComment(std::string_view text, std::size_t at) {
    return at + 2 < text.size() && text[at + 1] == '0' && text[at + 2] == '4' &&
           (at + 3 == text.size() || text[at + 3] < '0' || text[at + 3] > '9');
}

} // namespace coordinate_scan

// Calls number(axis, COORDINATE_NUMBER) for every X and Y number outside
// parameter blocks and comments (axis 0 for X, 1 for Y) and blockEnd() at
// the end of every block. One pass, no allocation: the extent scan reads
// whole files with it.
template <typename Number, typename BlockEnd>
void ForEachCoordinate(std::string_view text, BlockSyntax syntax, Number&& number,
                       BlockEnd&& blockEnd) {
    using namespace coordinate_scan;
    const bool gerber = syntax == BlockSyntax::kGerber;
    const char end = gerber ? '*' : '\n';
    const std::array<bool, 256>& stops = gerber ? kGerberStops : kNcStops;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (!stops[static_cast<unsigned char>(c)]) {
            ++at;
        } else if (c == 'X' || c == 'Y') {
            ++at;
            const COORDINATE_NUMBER found = NumberAt(text, at);
            if (!found.text.empty()) {
                number(c == 'X' ? 0 : 1, found);
            }
        } else if (c == end) {
            blockEnd();
            ++at;
        } else if (gerber && c == '%') {
            at = SkipTo(text, at + 1, '%') + 1;
        } else if (gerber && c == 'G' && IsGerberComment(text, at)) {
            at = SkipTo(text, at, '*');
        } else if (!gerber && c == ';') {
            at = SkipTo(text, at, '\n');
        } else {
            ++at;
        }
    }
    blockEnd();
}

} // namespace kv
