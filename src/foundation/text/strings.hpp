#pragma once

#include <string>
#include <string_view>

namespace kv {

// Text edits on narrow (UTF-8 byte) strings. Positions are byte indices and -1
// means "not found". Case-insensitive operations upper-case bytes as the C
// locale does, so an index found in the upper-cased copy is the input's index.

std::string EraseRange(const std::string& text, int start, int end);
std::string InsertAt(const std::string& text, std::string_view insert, int pos);
std::string ReplaceRange(const std::string& text, std::string_view insert, int start, int end);

std::string EraseFirst(const std::string& text, std::string_view pattern);
std::string EraseFirst(const std::string& text, char c);
std::string EraseAll(const std::string& text, std::string_view pattern);
std::string EraseAll(const std::string& text, char c);
std::string ReplaceFirst(const std::string& text, std::string_view insert,
                         std::string_view pattern);
// Replaces every occurrence in place, never searching inserted text again.
int ReplaceAllCounted(std::string& text, std::string_view insert, std::string_view pattern);

// Blank, tab, LF, VT, FF, CR; never a byte of 0x80 or above.
bool IsSpaceByte(char c);
// The text without white space at either end.
std::string_view TrimSpace(std::string_view text);

// '0'..'9' whatever the locale, unlike std::isdigit.
inline bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
inline char ToUpperByte(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char ToLowerByte(char c);
std::string ToUpperBytes(std::string_view text);
std::string ToLowerBytes(std::string_view text);
int FindNoCase(std::string_view text, std::string_view pattern);
int FindNoCase(std::string_view text, char c);
std::string EraseFirstNoCase(const std::string& text, std::string_view pattern);
std::string EraseFirstNoCase(const std::string& text, char c);
std::string EraseAllNoCase(const std::string& text, std::string_view pattern);
std::string EraseAllNoCase(const std::string& text, char c);
std::string ReplaceFirstNoCase(const std::string& text, std::string_view insert,
                               std::string_view pattern);
int ReplaceAllNoCaseCounted(std::string& text, std::string_view insert, std::string_view pattern);

std::string PadRight(const std::string& text, int width);
// Tab stops every w columns, counted from the start of the whole text.
std::string ExpandTabs(const std::string& text, int w);
int CountChar(std::string_view text, char c);
// Non-overlapping occurrences.
int CountOccurrences(std::string_view text, std::string_view pattern);
// Index of the n-th c (n from 1); 0 for n = 0.
int FindNthChar(std::string_view text, char c, int n);

// The number texts of every message, list and file, whatever the locale.
std::string FormatInt(int n);
std::string FormatUnsigned(unsigned n);
std::string FormatDouble(double x);
std::string FormatFixed(double x, int decimals);

std::string RepeatChar(char c, int n);
std::string RepeatText(std::string_view text, int n);
// "%<width>.<decimals>lf" that prints a number in the shape of the given text.
std::string NumberTextFormat(std::string_view numberText);
std::string LoadResourceText(int id);

} // namespace kv
