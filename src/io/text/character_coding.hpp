#pragma once

#include "io/text/character_codes.hpp"

#include <string>
#include <string_view>

namespace kv {

// The coding whose characters make up nearly all of the first bytes of a
// file; ASCII when none does.
CharacterCoding DetectCoding(std::string_view bytes);

// The text in ASCII; bytes the coding does not define are dropped. An EIA end
// of block becomes "*\n".
std::string DecodeToAscii(std::string_view bytes, CharacterCoding coding);

} // namespace kv
