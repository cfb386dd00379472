#pragma once

#include <string>

namespace kv {

// Base64 of the text's bytes in lines of 76 characters separated by CR LF.
bool Base64EncodeInPlace(std::string& text);
// The bytes the alphabet characters encode (others, '=' included, are
// skipped), up to the first zero byte.
bool Base64DecodeInPlace(std::string& text);

} // namespace kv
