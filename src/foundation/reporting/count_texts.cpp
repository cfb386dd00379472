/*
 * Builds the English count phrases and small text wrappers used in messages. CountedNoun makes the
 * number and noun for both CountText, which adds a verb, and CountTextLower, which does not.
 */
#include "foundation/reporting/count_texts.hpp"

#include "foundation/reporting/messages.hpp"
#include "foundation/text/strings.hpp"

namespace kv {

namespace {

bool EndsWith(const std::string& text, std::string_view tail) {
    // The size is compared first, since the subtraction below would wrap for a text shorter than
    // the tail.
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string CountedNoun(int count, const char* noun, bool es, const char* no, const char* one) {
    std::string text = count == 0 ? no : count == 1 ? one : IntText(count);
    const std::string word = noun != nullptr ? noun : "element";
    text += " " + word;
    // Every count but 1 takes the plural, 0 included: 3 with "box" and es gives "3 boxes". A word
    // ending in "ed", such as "selected", stays unchanged.
    if (count != 1 && !word.empty() && !EndsWith(word, "ed")) {
        text += es ? "es" : "s";
    }
    return text;
}

} // namespace

std::string CountText(int count, const char* noun, const char* verb, bool es) {
    return CountedNoun(count, noun, es, "No", "One") + " " + (verb != nullptr ? verb : "found");
}

std::string CountTextLower(int count, const char* noun, bool capital, bool es) {
    return CountedNoun(count, noun, es, capital ? "No" : "no", capital ? "One" : "one");
}

void ShowCountMessage(int count, const char* noun, const char* verb, bool es) {
    SetStatusText(CountText(count, noun, verb, es));
}

std::string IntText(int value) {
    return FormatInt(value);
}
std::string DoubleText(double value) {
    return FormatDouble(value);
}
std::string Parenthesize(const std::string& text) {
    return text.empty() ? "" : "(" + text + ")";
}
// Empty text adds nothing, not even the space, so the result can be appended unconditionally.
std::string AppendInParentheses(const std::string& text) {
    return text.empty() ? "" : " (" + text + ")";
}
std::string QuoteText(const std::string& text) {
    return "\"" + text + "\"";
}
std::string PrependChar(char c, const std::string& text) {
    return c + text;
}

} // namespace kv
