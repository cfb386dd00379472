/*
 * Cuts texts into fields, words or pieces, joins them again, and tests whether characters and
 * texts have the form of numbers. The splitters walk an index forward and step over each separator
 * they meet; those that split at separator characters trim every field through TrimStdString,
 * while SplitAtText keeps its pieces as they are. SplitAtBlanks returns views into the caller's
 * text, the other splitters return copies.
 */
#include "foundation/text/tokens.hpp"

#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/strings.hpp"

#include <algorithm>
#include <stdexcept>

namespace kv {

namespace {

template <typename Texts>
std::string Join(std::string_view separator, const Texts& texts) {
    std::string result;
    bool first = true;
    // A flag marks the first text, since testing for an empty result would lose the separator
    // after an empty first text: "", "a" joined by "," must give ",a".
    for (const auto& text : texts) {
        if (!first) {
            result += separator;
        }
        result += text;
        first = false;
    }
    return result;
}

} // namespace

std::vector<std::string> SplitQuotedTokens(std::string_view text, char separator) {
    std::vector<std::string> tokens;
    std::size_t p = 0;
    while (p < text.size()) {
        // A quote counts only as the very first byte of an item. After a blank it is ordinary
        // text: the item then ends at the next separator, even one between the quotes, and keeps
        // its quote marks.
        if (text[p] == '"') {
            const std::size_t close = text.find('"', p + 1);
            if (close == std::string_view::npos) {
                break;
            }
            tokens.push_back(TrimStdString(text.substr(p + 1, close - p - 1)));
            // Anything but the separator after the closing quote ends the reading; the items so
            // far, this one included, are kept.
            if (close + 1 < text.size() && text[close + 1] != separator) {
                break;
            }
            // Steps over the quote and the separator. If the quote ended the text, p lands one
            // past its size, which the loop condition allows for.
            p = close + 2;
            continue;
        }
        const std::size_t at = text.find(separator, p);
        if (at == std::string_view::npos) {
            tokens.push_back(TrimStdString(text.substr(p)));
            break;
        }
        tokens.push_back(TrimStdString(text.substr(p, at - p)));
        p = at + 1;
    }
    return tokens;
}

std::vector<std::string> SplitQuotedTokensAtLeast(std::string_view text, int minimum,
                                                  char separator) {
    std::vector<std::string> tokens = SplitQuotedTokens(text, separator);
    // A negative minimum counts as 0; cast as it is, it would become a huge number that no list
    // reaches.
    if (tokens.size() < static_cast<std::size_t>(std::max(minimum, 0))) {
        throw std::runtime_error(FormatString("Expected at least %d items", minimum));
    }
    return tokens;
}

// With the set ";,", "a;b,c" gives three tokens and the separators ';' and ','. A text that ends
// in a separator gives as many separators as tokens: "a;" yields "a" and ';'.
std::vector<std::string> SplitAtAnyOf(std::string_view text, std::string_view separatorSet,
                                      std::vector<char>& separators) {
    separators.clear();
    std::vector<std::string> tokens;
    std::size_t p = 0;
    while (p < text.size()) {
        const std::size_t at = text.find_first_of(separatorSet, p);
        if (at == std::string_view::npos) {
            tokens.push_back(TrimStdString(text.substr(p)));
            break;
        }
        separators.push_back(text[at]);
        tokens.push_back(TrimStdString(text.substr(p, at - p)));
        p = at + 1;
    }
    return tokens;
}

std::vector<std::string_view> SplitAtBlanks(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
            ++at;
        }
        const std::size_t start = at;
        while (at < text.size() && text[at] != ' ' && text[at] != '\t') {
            ++at;
        }
        // Blanks at the end of the text leave start equal to at, which must not add an empty word.
        if (at > start) {
            words.push_back(text.substr(start, at - start));
        }
    }
    return words;
}

std::vector<std::string> SplitAtText(const std::string& text, const std::string& delimiter) {
    // An empty delimiter would be found at start again and again without moving it.
    if (delimiter.empty()) {
        return {text};
    }
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at = text.find(delimiter); at != std::string::npos;
         at = text.find(delimiter, start)) {
        // Two delimiters in a row give an empty piece: "a||b" split at "|" is "a", "", "b".
        pieces.push_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
    if (start < text.size()) {
        pieces.push_back(text.substr(start));
    }
    return pieces;
}

std::string JoinWithSeparator(std::string_view separator,
                              std::initializer_list<std::string_view> texts) {
    return Join(separator, texts);
}

std::string JoinStringList(std::string_view separator, const std::vector<std::string>& texts) {
    return Join(separator, texts);
}

std::string TrimStdString(std::string_view text) {
    return std::string(TrimSpace(text));
}

std::string ToAsciiText(std::string_view text) {
    std::string result(text);
    std::replace_if(
        result.begin(), result.end(), [](char c) { return static_cast<unsigned char>(c) > 127; },
        '?');
    return result;
}

std::size_t FindEndOfText(std::string_view text, std::string_view sub) {
    const std::size_t at = text.find(sub);
    return at == std::string_view::npos ? 0 : at + sub.size();
}

int CountLines(std::string_view text) {
    // "a\nb\n" holds two line feeds, so 3 is counted and the final one taken off again, which
    // leaves 2. An empty text counts as one line.
    int lines = 1 + CountChar(text, '\n');
    if (!text.empty() && text.back() == '\n') {
        --lines;
    }
    return lines;
}

bool IsNumberStartChar(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool IsAllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int DecimalNumberLength(std::string_view text) {
    std::string_view rest = text.substr(SkipBlanks(text));
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        rest.remove_prefix(1);
    }
    const auto points = std::count(rest.begin(), rest.end(), '.');
    const bool digitsAndPoint = std::all_of(
        rest.begin(), rest.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    // A point may stand first or last, as in ".5" or "12.", but not alone. Anything after the
    // digits, even a blank or an exponent, makes the result 0. The sign is not counted: "-12.5"
    // gives 4.
    if (rest.empty() || !digitsAndPoint || points > 1 || rest == ".") {
        return 0;
    }
    return static_cast<int>(rest.size());
}

bool IsDecimalNumber(std::string_view text) {
    return DecimalNumberLength(text) != 0;
}

} // namespace kv
