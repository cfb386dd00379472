#pragma once

#include "foundation/text/format.hpp"

#include <cstdint>
#include <string>

namespace kv {

// 'No elements found', 'One pad deleted', '5 boxes moved'.
std::string CountText(int count, const char* noun, const char* verb, bool es);
// As CountText without the verb; "no"/"one" unless capital.
std::string CountTextLower(int count, const char* noun, bool capital, bool es);
void ShowCountMessage(int count, const char* noun, const char* verb, bool es);

// The shared-buffer formatter of old callers, as a plain string.
template <typename... A>
std::string FormatShared(const char* format, const A&... args) {
    return FormatString(format, args...);
}

std::string IntText(int value);
std::string DoubleText(double value);
std::string Parenthesize(const std::string& text);
std::string AppendInParentheses(const std::string& text);
std::string QuoteText(const std::string& text);
std::string PrependChar(char c, const std::string& text);

} // namespace kv
