#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

// The parameters of a "%" block, by the keyword that starts them.
enum GerberKeyword : int {
    kKeywordNone = 0,
    kKeywordAD = 1,
    kKeywordAM = 2,
    kKeywordFS = 3,
    kKeywordIP = 4,
    kKeywordLP = 5,
    kKeywordMO = 6,
    kKeywordIF = 7,
    kKeywordSR = 8,
    kKeywordOF = 9,
    kKeywordSF = 10,
    kKeywordMI = 11,
    kKeywordIR = 12,
    kKeywordLN = 13,
    kKeywordFileAttribute = 14,
    kKeywordSN = 15,
    kKeywordObjectAttribute = 16,
    kKeywordDeleteAttribute = 17,
    kKeywordIN = 18,
    kKeywordAS = 19,
    kKeywordIC = 20,
    kKeywordApertureAttribute = 21,
    kKeywordTD = 22,
};

// The keyword at the start of the parameter text, letter case ignored.
GerberKeyword LookUpGerberKeyword(std::string_view text);
std::size_t GerberKeywordLength(GerberKeyword keyword);
// Names and attributes are read as written; other parameters lose their
// blanks first.
bool IsRawTextKeyword(GerberKeyword keyword);
// The text without its blanks and tabs.
std::string WithoutBlanks(std::string_view text);

// A D-code that an embedded environment record defined keeps that
// definition: an AD for it is ignored until the next included file.
inline constexpr std::uint32_t kDCodeFromEnvironment = 0x200;

} // namespace kv
