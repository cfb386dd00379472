#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Splitting the lines of exchange files into fields, and the character tests
// of their number readers. Trimming removes blanks, tabs, CR, LF, VT and FF.

// Items separated by the separator; an item that starts with '"' runs to the
// next '"' and must be followed by the separator (or the end) for reading to
// go on. An unclosed item, and an empty item after a final separator, are dropped.
std::vector<std::string> SplitQuotedTokens(std::string_view text, char separator);
// Throws std::runtime_error "Expected at least %d items" when fewer result.
std::vector<std::string> SplitQuotedTokensAtLeast(std::string_view text, int minimum,
                                                  char separator);
// Tokens between any of the separator characters; separators receives the
// character met after each token but the last.
std::vector<std::string> SplitAtAnyOf(std::string_view text, std::string_view separatorSet,
                                      std::vector<char>& separators);
// The words between runs of blanks and tabs.
std::vector<std::string_view> SplitAtBlanks(std::string_view text);
// The pieces before each delimiter, then a non-empty rest.
std::vector<std::string> SplitAtText(const std::string& text, const std::string& delimiter);
std::string JoinWithSeparator(std::string_view separator,
                              std::initializer_list<std::string_view> texts);
std::string JoinStringList(std::string_view separator, const std::vector<std::string>& texts);
std::string TrimStdString(std::string_view text);
// Every byte above 127 becomes '?'.
std::string ToAsciiText(std::string_view text);
// The index just past the first occurrence of sub, or 0.
std::size_t FindEndOfText(std::string_view text, std::string_view sub);
// 1 plus the LFs, not counting an LF that ends the text.
int CountLines(std::string_view text);

bool IsNumberStartChar(char c);
bool IsAllDigits(std::string_view text);
// The length of the number after leading white space and a sign, when the rest
// is digits with at most one '.'; 0 otherwise.
int DecimalNumberLength(std::string_view text);
bool IsDecimalNumber(std::string_view text);

} // namespace kv
