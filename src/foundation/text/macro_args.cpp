/*
 * Builds and takes apart a separated list held as one string. The adders hand formatted pieces to
 * Append, which places the separators. Popping works on the same string: FieldEnd finds where a
 * field stops, SplitAt cuts it off together with the separators after it, and the ForEach methods
 * repeat that until the text is empty or a callback answers false. Reading therefore uses the list
 * up, except in CountFields and FindValue, which pop from a copy.
 */
#include "foundation/text/macro_args.hpp"

#include "foundation/numbers/int_ranges.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "foundation/text/strings.hpp"

#include <algorithm>

namespace kv {

namespace {

std::string_view BoolText(bool b) {
    return b ? kTrueText : kFalseText;
}

} // namespace

MACRO_ARGS::MACRO_ARGS(std::string_view separatorText) : separator(separatorText) {}

MACRO_ARGS::MACRO_ARGS(std::string_view separatorText,
                       std::initializer_list<std::string_view> texts)
    : separator(separatorText) {
    for (const std::string_view t : texts) {
        AddText(t);
    }
}

MACRO_ARGS::MACRO_ARGS(std::string_view separatorText, const std::set<std::int32_t>& values)
    : separator(separatorText), keySign() {
    IntRunList runs(*this);
    for (const std::int32_t v : values) {
        runs.Add(v);
    }
    runs.Finish();
}

void MACRO_ARGS::Append(std::string_view piece) {
    if (piece.empty()) {
        return;
    }
    if (!text.empty()) {
        text += separator;
    }
    text += piece;
}

char MACRO_ARGS::SeparatorChar() const {
    return separator.empty() ? '\0' : separator.front();
}

void MACRO_ARGS::AddText(std::string_view t) {
    Append(t);
}

void MACRO_ARGS::AddString(std::string_view t) {
    // Starting with the quote means an empty t still yields a piece of two quotes, which Append
    // does not drop.
    std::string quoted = "\"";
    for (const char c : t) {
        quoted += c;
        if (c == '"') {
            quoted += c;
        }
    }
    quoted += '"';
    Append(quoted);
}

void MACRO_ARGS::AddInt(int n) {
    Append(FormatInt(n));
}

void MACRO_ARGS::AddDouble(double x) {
    Append(FormatDouble(x));
}

void MACRO_ARGS::AddBool(bool b) {
    Append(BoolText(b));
}

void MACRO_ARGS::AddCoord(std::int32_t value) {
    AddLength(value);
}

void MACRO_ARGS::AddPoint(std::int32_t x, std::int32_t y) {
    AddCoord(x);
    AddCoord(y);
}

void MACRO_ARGS::AddRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    AddPoint(x0, y0);
    AddPoint(x1, y1);
}

void MACRO_ARGS::AddLength(double value) {
    Append(FormatNumberTrimmed(value / UnitsPerDisplayUnit(), std::max(DisplayDecimals(), 2)));
}

void MACRO_ARGS::AddChoice(const std::pair<std::string_view, std::string_view>& texts, bool b) {
    Append(b ? texts.second : texts.first);
}

void MACRO_ARGS::AddFormatV(const char* format, FormatArgs args) {
    if (format == nullptr) {
        // Append would drop an empty piece, so the separator is written directly. With separator
        // ", ", adding "a", a null format and "b" gives a, , b.
        text += separator;
        return;
    }
    Append(FormatStringV(format, args));
}

void MACRO_ARGS::AddPrintfV(const char* format, FormatArgs args) {
    lastField = FormatStringV(format, args);
    Append(lastField);
}

void MACRO_ARGS::AddNameValue(std::string_view name, std::string_view value) {
    std::string field(name);
    field += keySign;
    // A value that opens with '(' is wrapped too, or the reader would take its
    // own parentheses for the wrapping.
    if (!value.empty() &&
        (value.find(SeparatorChar()) != std::string_view::npos || value.front() == '(')) {
        // With separator ", " the value 1,2 becomes Name=(1,2), and (a) becomes Name=((a)), from
        // which only the outer pair is taken off again.
        field += '(';
        field += value;
        field += ')';
    } else {
        field += value;
    }
    Append(field);
}

void MACRO_ARGS::AddNameInt(std::string_view name, int n) {
    AddNameValue(name, FormatInt(n));
}

void MACRO_ARGS::AddNameDouble(std::string_view name, double x) {
    AddNameValue(name, FormatDouble(x));
}

void MACRO_ARGS::AddNameBool(std::string_view name, bool b) {
    AddNameValue(name, BoolText(b));
}

void MACRO_ARGS::AddNameChoice(const std::array<std::string_view, 3>& texts, bool b) {
    AddNameValue(texts[0], b ? texts[2] : texts[1]);
}

void MACRO_ARGS::AddNameFlags(std::initializer_list<std::string_view> names, std::uint8_t mask) {
    int bit = 0;
    for (const std::string_view name : names) {
        AddNameBool(name, bit < 8 && (mask >> bit & 1) != 0);
        ++bit;
    }
}

std::string MACRO_ARGS::SplitAtSeparator(std::string_view characters) {
    // Parentheses protect nothing here, unlike in PopField.
    return SplitAt(text.find_first_of(characters), characters);
}

std::string MACRO_ARGS::SplitAt(std::size_t end, std::string_view characters) {
    std::string field = text.substr(0, end);
    // A single character left over can only be a separator at the end, and it leaves no empty
    // field behind: "a," pops a and the list is empty.
    if (text.size() - field.size() < 2) {
        text.clear();
    } else {
        // A run of separators counts as one, but a blank breaks it: a,,b pops a and b, while a, ,
        // b pops an empty field between them. If only separators remain, rest is npos and erase
        // clears the text.
        const std::size_t rest = text.find_first_not_of(characters, field.size());
        text.erase(0, rest);
    }
    return field;
}

std::size_t MACRO_ARGS::FieldEnd() const {
    if (separator.empty()) {
        return std::string::npos;
    }
    const char sep = SeparatorChar();
    const std::size_t first = text.find(sep);
    const std::size_t sign = keySign.empty() ? std::string::npos : text.find(keySign);
    // A sign behind the first separator belongs to a later field: in A,B=(1,2) the field ends at
    // 1.
    if (first == std::string::npos || sign == std::string::npos || sign > first) {
        return first;
    }
    // Name=(value): separators inside the balanced parentheses belong to the
    // value; without a closing one the field ends at the first separator as
    // it always did.
    std::size_t open = sign + keySign.size();
    while (open < text.size() && IsSpaceByte(text[open])) {
        ++open;
    }
    if (open >= text.size() || text[open] != '(') {
        return first;
    }
    const std::size_t close = MatchingParenthesis(text, open);
    // In A=(1,2),B=3 the first separator is at 4, but the parentheses close at 6 and the field
    // ends at 7.
    return close == std::string::npos ? first : text.find(sep, close);
}

std::string MACRO_ARGS::PopFieldRaw() {
    return SplitAt(FieldEnd(), std::string_view(separator).substr(0, 1));
}

std::string MACRO_ARGS::PopField() {
    std::string field(TrimSpace(PopFieldRaw()));
    // Without this, the blank left after popping from "a, " would keep IsEmpty false and yield one
    // more, empty field.
    text.erase(0, SkipBlanks(text));
    return field;
}

std::string MACRO_ARGS::PopFieldUpper() {
    return ToUpperBytes(PopField());
}

bool MACRO_ARGS::PopBool() {
    return IsYesText(PopField());
}

int MACRO_ARGS::CountFields() const {
    MACRO_ARGS copy = *this;
    int count = 0;
    while (!copy.IsEmpty() && !copy.PopField().empty()) {
        ++count;
    }
    return count;
}

bool MACRO_ARGS::ForEachField(
    const std::function<bool(const std::string& field, int index)>& callback) {
    bool result = false;
    for (int index = 0; !IsEmpty(); ++index) {
        std::string field = PopField();
        if (field.empty()) {
            continue;
        }
        // The callback gets a reference to lastField itself, so it must not change that member,
        // for example by AddPrintf on this list, while it still uses field.
        lastField = std::move(field);
        result = callback(lastField, index);
        if (!result) {
            return false;
        }
    }
    return result;
}

bool MACRO_ARGS::ForEachKeyedField(
    KeywordList keywords, const std::function<bool(const std::string& field, int keyword)>& handler,
    bool unknownResult) {
    return ForEachField([&](const std::string& field, int) {
        // A field w=3 reaches the handler as keyword "Width". An unknown key ends the walk when
        // unknownResult is false and is passed over when it is true.
        const int keyword = FindKeywordByPrefix(KeyOfKeyValue(field), keywords);
        return keyword < 0 ? unknownResult : handler(field, keyword);
    });
}

bool MACRO_ARGS::ReadFlagFields(KeywordList keywords, std::uint8_t& flags) {
    return ForEachField([&](const std::string& field, int) {
        const std::string key = KeyOfKeyValue(field);
        const std::string value = ValueOfKeyValue(field);
        std::size_t i = 0;
        // Keys must match in full and in case here, unlike in ForEachKeyedField.
        while (i < keywords.size() && keywords[i] != key) {
            ++i;
        }
        if (i == keywords.size() || value.empty()) {
            // Bits changed by earlier fields stay changed.
            return false;
        }
        // Keys after the eighth are accepted but have no bit.
        if (i < 8) {
            const auto bit = static_cast<std::uint8_t>(1U << i);
            // For i = 2 the bit is 4: flags 5 become 1 with False, and 1 becomes 5 with True.
            flags = static_cast<std::uint8_t>(IsYesText(value) ? flags | bit : flags & ~bit);
        }
        return true;
    });
}

bool MACRO_ARGS::FindValue(std::string_view key, std::string& value) const {
    MACRO_ARGS copy = *this;
    while (!copy.IsEmpty()) {
        const std::string field = copy.PopField();
        // The field's key is the short side: W=3 answers for "Width", but Widths=3 does not.
        if (IsPrefixNoCase(KeyOfKeyValue(field), key)) {
            value = ValueOfKeyValue(field);
            return true;
        }
    }
    value.clear();
    return false;
}

} // namespace kv
