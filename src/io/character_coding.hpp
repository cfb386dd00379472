#pragma once

#include <string>
#include <string_view>

namespace kv {

enum CharacterCoding : int {
    kCodingAscii = 0,
    kCodingEbcdic = 1,
    // EIA RS-244 punched-tape code: odd parity, end of block 0x80.
    kCodingEia = 2,
};

// The coding whose characters make up nearly all of the first bytes of a
// file; ASCII when none does.
CharacterCoding DetectCoding(std::string_view bytes);

// The text in ASCII; bytes the coding does not define are dropped. An EIA end
// of block becomes "*\n".
std::string DecodeToAscii(std::string_view bytes, CharacterCoding coding);

// The ASCII text in a coding, for tests and tools that write such files.
std::string EncodeFromAscii(std::string_view text, CharacterCoding coding);

} // namespace kv
