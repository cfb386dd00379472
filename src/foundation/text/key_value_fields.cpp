/*
 * Takes apart option texts of the form "key=value" and turns the values into flags, numbers or
 * keyword indexes. The Parse functions fetch the value through ValueOfKeyValue, which removes
 * enclosing parentheses, and report an absent or refused value by returning false with the output
 * untouched. The two for booleans also shorten the caller's field to its key once they succeed.
 */
#include "foundation/text/key_value_fields.hpp"

#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/text/strings.hpp"

#include <algorithm>

namespace kv {

namespace {

void CutToKey(std::string& field) {
    field = KeyOfKeyValue(field);
}

} // namespace

std::string KeyOfKeyValue(std::string_view field) {
    // Without a '=' find gives npos, and the whole field is the key. Blanks before the key stay.
    std::string_view key = field.substr(0, field.find('='));
    while (!key.empty() && IsSpaceByte(key.back())) {
        key.remove_suffix(1);
    }
    return std::string(key);
}

std::string RawValueOfKeyValue(std::string_view field) {
    const std::size_t sign = field.find('=');
    // The first '=' divides, so "a=b=c" has the value "b=c". A missing '=' and an empty value look
    // the same to callers.
    return sign == std::string_view::npos ? std::string()
                                          : std::string(TrimSpace(field.substr(sign + 1)));
}

// Expects open to be at a '('. In "(a(b)c)d" the depth runs 1, 2, 1, 0, which gives index 6.
std::size_t MatchingParenthesis(std::string_view text, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')' && --depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

std::string ValueOfKeyValue(std::string_view field) {
    std::string value = RawValueOfKeyValue(field);
    if (value.empty() || value.front() != '(') {
        return value;
    }
    std::size_t close = MatchingParenthesis(value, 0);
    // Unbalanced text falls back to the first ')': "((a)" gives "(a". With no ')' at all the value
    // stays whole.
    if (close == std::string::npos) {
        close = value.find(')');
    }
    // close is at least 1, as the value starts with '('. Text after it is dropped.
    return close == std::string::npos ? value : value.substr(1, close - 1);
}

// Reads the raw value, so parentheses are not removed here as they are in ParseIntValue.
int IntValueOfKeyValue(std::string_view field) {
    return LeadingInt(RawValueOfKeyValue(field));
}

bool ForEachOptionField(std::string_view text, const std::function<bool(std::string_view)>& fn) {
    while (!text.empty()) {
        // Commas divide even inside parentheses.
        const std::size_t comma = text.find(',');
        std::string_view field = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        // min turns npos into the full size, so a field of nothing but blanks becomes empty and is
        // skipped.
        field.remove_prefix(std::min(field.find_first_not_of(' '), field.size()));
        if (!field.empty() && !fn(field)) {
            return false;
        }
    }
    return true;
}

bool IsYesText(std::string_view text) {
    return !text.empty() && (ToUpperByte(text.front()) == 'T' || ToUpperByte(text.front()) == 'Y');
}

bool ParseBoolField(std::string& field, bool& out) {
    // A copy, so it stays intact when the field is cut to its key.
    const std::string value = ValueOfKeyValue(field);
    if (value.empty()) {
        return false;
    }
    // Text that does not start with T or Y counts as false, not as an error.
    out = IsYesText(value);
    CutToKey(field);
    return true;
}

bool ParseBoolValue(std::string& field, std::uint8_t& flags, std::uint8_t mask) {
    const std::string value = ValueOfKeyValue(field);
    if (value.empty()) {
        return false;
    }
    // Bits outside the mask stay: flags 5 with mask 2 become 7 for yes and stay 5 for no.
    flags = static_cast<std::uint8_t>(IsYesText(value) ? flags | mask : flags & ~mask);
    CutToKey(field);
    return true;
}

bool ParseDoubleText(std::string_view text, double& out, const DoubleValidator& validator) {
    const double x = LeadingDouble(text);
    if (validator && !validator(x)) {
        return false;
    }
    out = x;
    return true;
}

bool ParseDoubleValue(std::string_view field, double& out, const DoubleValidator& validator) {
    const std::string value = ValueOfKeyValue(field);
    return !value.empty() && ParseDoubleText(value, out, validator);
}

bool ParseDoubleInRange(std::string_view field, double& out, double low, double high) {
    // Both bounds are included.
    return ParseDoubleValue(field, out, [&](double x) { return low <= x && x <= high; });
}

bool ParseIntValue(std::string_view field, int& out, const IntValidator& validator) {
    const std::string value = ValueOfKeyValue(field);
    if (value.empty()) {
        return false;
    }
    const int n = LeadingInt(value);
    // Checked before out is written, so a refused number leaves the old one in place.
    if (validator && !validator(n)) {
        return false;
    }
    out = n;
    return true;
}

bool ParseIntInRange(std::string_view field, int& out, int low, int high) {
    return ParseIntValue(field, out, [&](int n) { return low <= n && n <= high; });
}

bool ParseKeyword(std::string_view text, KeywordList keywords, std::uint8_t& out) {
    const int index = FindKeywordByPrefix(text, keywords);
    if (index < 0) {
        return false;
    }
    // The index must fit a byte, so a list may hold at most 256 keywords.
    out = static_cast<std::uint8_t>(index);
    return true;
}

bool ParseKeywordValue(std::string_view field, KeywordList keywords, std::uint8_t& out) {
    const std::string value = ValueOfKeyValue(field);
    // An empty value is stopped before the prefix search.
    return !value.empty() && ParseKeyword(value, keywords, out);
}

} // namespace kv
