/*
 * Matches words without regard to case by measuring their common prefix. The two list searches run
 * in opposite directions: one takes the text as the start of a keyword, the other a keyword as the
 * start of the text. Both take the first hit, so list order settles ties.
 */
#include "foundation/text/keywords.hpp"

#include "foundation/text/strings.hpp"

namespace kv {

bool IsPrefixNoCase(std::string_view prefix, std::string_view text) {
    return prefix.size() <= text.size() &&
           CommonPrefixLengthNoCase(prefix, text) == static_cast<int>(prefix.size());
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && IsPrefixNoCase(a, b);
}

int FindKeywordByPrefix(std::string_view text, KeywordList keywords) {
    // An empty prefix matches everything and would pick keyword 0.
    if (text.empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        if (IsPrefixNoCase(text, keywords[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int FindKeywordAtStart(std::string_view text, KeywordList keywords) {
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        // With "Pad" listed before "Padstack", the text "Padstack" gives 1, so a longer keyword
        // has to come first.
        if (IsPrefixNoCase(keywords[i], text)) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

bool ContainsKeywordsInOrder(std::string_view text,
                             std::initializer_list<std::string_view> keywords) {
    std::size_t p = 0;
    for (const std::string_view keyword : keywords) {
        for (;; ++p) {
            if (p >= text.size()) {
                return false;
            }
            if (IsPrefixNoCase(keyword, text.substr(p))) {
                // Matches can't overlap: in "ABAB", "AB" moves p to 2, and "BA", which stands at
                // 1, is then not found.
                p += keyword.size();
                break;
            }
        }
    }
    return true;
}

int CommonPrefixLengthNoCase(std::string_view a, std::string_view b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && ToUpperByte(a[n]) == ToUpperByte(b[n])) {
        ++n;
    }
    return static_cast<int>(n);
}

std::size_t SkipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpaceByte(text[i])) {
        ++i;
    }
    return i;
}

} // namespace kv
