#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

namespace kv {

// Case-insensitive matching of typed words against keyword lists. Comparison
// upper-cases bytes as the C locale does.
using KeywordList = std::span<const std::string_view>;

// True when text begins with prefix; an empty prefix always matches.
bool IsPrefixNoCase(std::string_view prefix, std::string_view text);
bool EqualNoCase(std::string_view a, std::string_view b);
// Index of the first keyword that text abbreviates; -1 for none or empty text.
int FindKeywordByPrefix(std::string_view text, KeywordList keywords);
// 1-based index of the first keyword that text begins with; 0 for none.
int FindKeywordAtStart(std::string_view text, KeywordList keywords);
// Each keyword found after the end of the previous one's occurrence.
bool ContainsKeywordsInOrder(std::string_view text,
                             std::initializer_list<std::string_view> keywords);
int CommonPrefixLengthNoCase(std::string_view a, std::string_view b);
// Position of the first byte that is not ASCII white space.
std::size_t SkipBlanks(std::string_view text);

} // namespace kv
