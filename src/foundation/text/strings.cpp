/*
 * Searches, erases, inserts, replaces, counts and formats narrow strings byte by byte. The single
 * erasures and replacements are built from two steps: a search yields an index or -1, and the edit
 * at that index returns the text unchanged when it is -1, so callers need no test of their own.
 * Forms that ignore case search upper-cased copies and edit the input at the index found there.
 * The two counted replacements share one loop and change their argument in place, while the other
 * edits return a new string.
 */
#include "foundation/text/strings.hpp"

#include "foundation/services.hpp"
#include "foundation/text/format.hpp"

#include <algorithm>

namespace kv {

namespace {

// Turns npos into the -1 that EraseAt and InsertAt take as "change nothing". An empty pattern is
// found at 0.
int Find(std::string_view text, std::string_view pattern) {
    const std::size_t at = text.find(pattern);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string EraseAt(const std::string& text, int at, std::size_t length) {
    if (at < 0) {
        return text;
    }
    std::string result = text;
    result.erase(static_cast<std::size_t>(at), length);
    return result;
}

// The repeated forms stop at an empty pattern, which would match forever.
template <typename EraseOnce>
std::string EraseRepeatedly(const std::string& text, std::size_t patternLength,
                            EraseOnce eraseOnce) {
    if (patternLength == 0) {
        return text;
    }
    std::string result = text;
    // Each round searches from the start again, because an erasure can join its two sides into a
    // new match: erasing "ab" from "aabb" leaves "ab", then nothing. An unchanged size means that
    // no match was left, and since every other round shortens the text, the loop ends.
    for (std::string next = eraseOnce(result); next.size() != result.size();
         next = eraseOnce(result)) {
        result = std::move(next);
    }
    return result;
}

// Builds the result apart from text, which stays as it was until the last search: findIn looks in
// the original, or in a copy of equal length, and its positions must fit the original. With "aa"
// replaced by "b", "aaa" matches at 0, the search goes on from 2, and the result is "ba" with a
// count of 1.
template <typename FindIn>
int ReplaceAllWith(std::string& text, std::string_view insert, std::size_t patternLength,
                   FindIn findIn) {
    if (patternLength == 0) {
        return 0;
    }
    std::string result;
    std::size_t done = 0;
    int count = 0;
    for (std::size_t at = findIn(done); at != std::string::npos; at = findIn(done)) {
        result.append(text, done, at - done);
        result.append(insert);
        done = at + patternLength;
        ++count;
    }
    // Without a match text is not touched. Otherwise the tail after the last match still has to be
    // copied before result takes its place.
    if (count > 0) {
        result.append(text, done);
        text = std::move(result);
    }
    return count;
}

} // namespace

// Erases the bytes from start up to but not including end: 2 and 4 turn "abcdef" into "abef". A
// negative end erases nothing, and positions past the end of the text are cut back to its size.
std::string EraseRange(const std::string& text, int start, int end) {
    if (end < 0) {
        end = start;
    }
    if (start < 0 || end < start) {
        return text;
    }
    const std::size_t size = text.size();
    const std::size_t first = std::min(static_cast<std::size_t>(start), size);
    const std::size_t last = std::min(static_cast<std::size_t>(end), size);
    return text.substr(0, first) + text.substr(last);
}

// A position equal to the size appends; one outside the text returns it unchanged.
std::string InsertAt(const std::string& text, std::string_view insert, int pos) {
    if (pos < 0 || static_cast<std::size_t>(pos) > text.size()) {
        return text;
    }
    std::string result = text;
    result.insert(static_cast<std::size_t>(pos), insert);
    return result;
}

// The insertion goes by start alone. If end is not negative but lies before start, nothing is
// erased, yet insert still goes in at start. A start that is negative or past the end leaves the
// text as it was.
std::string ReplaceRange(const std::string& text, std::string_view insert, int start, int end) {
    return InsertAt(EraseRange(text, start, end), insert, start);
}

std::string EraseFirst(const std::string& text, std::string_view pattern) {
    return EraseAt(text, Find(text, pattern), pattern.size());
}

std::string EraseFirst(const std::string& text, char c) {
    return EraseFirst(text, std::string_view(&c, 1));
}

std::string EraseAll(const std::string& text, std::string_view pattern) {
    return EraseRepeatedly(text, pattern.size(),
                           [&](const std::string& t) { return EraseFirst(t, pattern); });
}

std::string EraseAll(const std::string& text, char c) {
    return EraseAll(text, std::string_view(&c, 1));
}

std::string ReplaceFirst(const std::string& text, std::string_view insert,
                         std::string_view pattern) {
    // Both calls search the unedited text, so the insertion lands where the match began. Without a
    // match both steps return the text as it is; an empty pattern matches at 0 and so puts insert
    // in front.
    return InsertAt(EraseFirst(text, pattern), insert, Find(text, pattern));
}

int ReplaceAllCounted(std::string& text, std::string_view insert, std::string_view pattern) {
    return ReplaceAllWith(text, insert, pattern.size(),
                          [&](std::size_t from) { return text.find(pattern, from); });
}

bool IsSpaceByte(char c) {
    // A byte of 0x80 or above is negative where char is signed and greater than '\r' where it is
    // not, so it fails both tests either way.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The result is a view into the caller's bytes and is valid only as long as they are. A text of
// nothing but white space is used up by the first loop.
std::string_view TrimSpace(std::string_view text) {
    while (!text.empty() && IsSpaceByte(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpaceByte(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char ToLowerByte(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ToUpperBytes(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), ToUpperByte);
    return result;
}

std::string ToLowerBytes(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), ToLowerByte);
    return result;
}

int FindNoCase(std::string_view text, std::string_view pattern) {
    // The upper-cased copies last until the end of this statement, which is enough because only an
    // index leaves it.
    return Find(ToUpperBytes(text), ToUpperBytes(pattern));
}

int FindNoCase(std::string_view text, char c) {
    return FindNoCase(text, std::string_view(&c, 1));
}

std::string EraseFirstNoCase(const std::string& text, std::string_view pattern) {
    return EraseAt(text, FindNoCase(text, pattern), pattern.size());
}

std::string EraseFirstNoCase(const std::string& text, char c) {
    return EraseFirstNoCase(text, std::string_view(&c, 1));
}

std::string EraseAllNoCase(const std::string& text, std::string_view pattern) {
    return EraseRepeatedly(text, pattern.size(),
                           [&](const std::string& t) { return EraseFirstNoCase(t, pattern); });
}

std::string EraseAllNoCase(const std::string& text, char c) {
    return EraseAllNoCase(text, std::string_view(&c, 1));
}

std::string ReplaceFirstNoCase(const std::string& text, std::string_view insert,
                               std::string_view pattern) {
    return InsertAt(EraseFirstNoCase(text, pattern), insert, FindNoCase(text, pattern));
}

int ReplaceAllNoCaseCounted(std::string& text, std::string_view insert, std::string_view pattern) {
    // One copy serves every search. Upper-casing keeps each byte in its place, so offsets in the
    // copy hold for text, which ReplaceAllWith does not change before its last search.
    const std::string upperText = ToUpperBytes(text);
    const std::string upperPattern = ToUpperBytes(pattern);
    return ReplaceAllWith(text, insert, pattern.size(),
                          [&](std::size_t from) { return upperText.find(upperPattern, from); });
}

std::string PadRight(const std::string& text, int width) {
    // A negative width has to become 0 before the cast, which would otherwise make it huge. A text
    // already longer than the width is returned whole, not cut.
    const auto w = static_cast<std::size_t>(std::max(width, 0));
    return text.size() >= w ? text : text + std::string(w - text.size(), ' ');
}

std::string ExpandTabs(const std::string& text, int w) {
    const std::size_t width = static_cast<std::size_t>(std::max(w, 1));
    std::string result;
    for (const char c : text) {
        if (c == '\t') {
            // Fills up to the next multiple of width, at least one blank: with a width of 4, a tab
            // after "ab" adds 2 blanks and a tab after "abcd" adds 4. The column is the byte count
            // so far, so line feeds do not restart it.
            result.append(width - result.size() % width, ' ');
        } else {
            result += c;
        }
    }
    return result;
}

int CountChar(std::string_view text, char c) {
    return static_cast<int>(std::count(text.begin(), text.end(), c));
}

int CountOccurrences(std::string_view text, std::string_view pattern) {
    // An empty pattern would match again at the same place without moving on, and the loop would
    // not end.
    if (pattern.empty()) {
        return 0;
    }
    int count = 0;
    for (std::size_t at = text.find(pattern); at != std::string_view::npos;
         at = text.find(pattern, at + pattern.size())) {
        ++count;
    }
    return count;
}

int FindNthChar(std::string_view text, char c, int n) {
    if (n == 0) {
        return 0;
    }
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The count goes up only on a match, so a negative n is never reached and gives -1, as
        // does an n above the number of matches.
        if (text[i] == c && ++seen == n) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string FormatInt(int n) {
    return FormatString("%d", n);
}

std::string FormatUnsigned(unsigned n) {
    return FormatString("%u", n);
}

std::string FormatDouble(double x) {
    return FormatString("%.10g", x);
}

std::string FormatFixed(double x, int decimals) {
    return FormatString("%.*f", decimals, x);
}

std::string RepeatChar(char c, int n) {
    return std::string(static_cast<std::size_t>(std::max(n, 0)), c);
}

std::string RepeatText(std::string_view text, int n) {
    std::string result;
    for (int i = 0; i < n; ++i) {
        result += text;
    }
    return result;
}

std::string NumberTextFormat(std::string_view numberText) {
    const std::size_t point = numberText.find('.');
    // Counts the characters after the first point: "12.345" has 6 characters and its point at 2,
    // which leaves 3.
    const std::size_t decimals =
        point == std::string_view::npos ? 0 : numberText.size() - point - 1;
    return FormatString("%%%d.%dlf", numberText.size(), decimals);
}

std::string LoadResourceText(int id) {
    return ShellService().ResourceString(id);
}

} // namespace kv
