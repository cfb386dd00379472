#pragma once

#include <string>
#include <string_view>

namespace kv {

// Well-formed UTF-8: shortest forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view text);

// Bytes as UTF-8 text: valid UTF-8 stays as it is, anything else is read as
// Latin-1. Scripts read so, and so does every text bound for a protocol-buffer
// string, whose parser refuses what is not UTF-8.
std::string TextAsUtf8(std::string_view bytes);

// Every "\uXXXX" (four hexadecimal digits, as Gerber X2 attribute values
// write characters) as the character's UTF-8; an escape of a surrogate or
// one without four digits stays as it is.
std::string DecodeUnicodeEscapes(std::string_view text);
// A field of a Gerber X2 attribute as text: one surrounding pair of double
// quotes dropped, its escapes decoded.
std::string X2FieldText(std::string_view field);

} // namespace kv
