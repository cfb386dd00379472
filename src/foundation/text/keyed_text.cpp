/*
 * Writes and reads a text block of quoted keys, values and arrays inside one pair of braces. The
 * adders check their texts and append entries to block_, and AsNamedBlock puts the name and braces
 * around them; the constructor takes such a block apart again. Reading keeps no index: FindKey
 * scans the text on each lookup, TryGetValue and GetArray go on from the place it gives, and the
 * scalar getters convert what GetValue returns. Since nothing is escaped, the characters the
 * adders refuse are those the readers stop at.
 */
#include "foundation/text/keyed_text.hpp"

#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/strings.hpp"

#include <algorithm>
#include <string_view>

namespace kv {

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// key only names the entry in the message; text is what gets tested. The adders call this before
// touching block_, so a refused entry leaves it as it was.
void RefuseUnreadable(std::string_view key, std::string_view text, std::string_view forbidden) {
    if (text.find_first_of(forbidden) != std::string_view::npos) {
        ThrowError("Can't store %s: it may not contain %s", std::string(key),
                   std::string(forbidden));
    }
}

} // namespace

KEYED_TEXT::KEYED_TEXT(std::string_view name, std::string_view text) {
    // Each search starts where the one before ended and npos is handed on, so the single test of
    // close covers a missing '=', '{' or '}'. In Model = {"a" : "b"} they land on 6, 8 and 18, and
    // the 9 characters between the braces become the text.
    const std::size_t sign = text.find('=');
    const std::size_t open = sign == std::string_view::npos ? sign : text.find('{', sign);
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos || TrimSpace(text.substr(0, sign)) != name) {
        ThrowError("Can't find %s", std::string(name));
    }
    block_.text = TrimSpace(text.substr(open + 1, close - open - 1));
}

void KEYED_TEXT::AddEntry(std::string_view key, std::string_view value) {
    RefuseUnreadable(key, key, "\"}");
    RefuseUnreadable(key, value, "\"}");
    block_.AddText(Quoted(key) + " : " + Quoted(value));
}

void KEYED_TEXT::AddEntryBool(std::string_view key, bool b) {
    AddEntry(key, b ? "true" : "false");
}

void KEYED_TEXT::AddEntryInt(std::string_view key, int n) {
    AddEntry(key, FormatInt(n));
}

void KEYED_TEXT::AddEntryLength(std::string_view key, std::int32_t n) {
    AddEntry(key, FormatDimWithUnit({n / UnitsPerDisplayUnit(), DisplayUnits()}));
}

void KEYED_TEXT::AddEntryDimOrPercent(std::string_view key, std::string_view text) {
    AddEntry(key, DIM_OR_PERCENT(text).Format());
}

void KEYED_TEXT::AddEntryPoint(std::string_view key, std::int32_t x, std::int32_t y) {
    AddEntryLength(std::string(key) + "X", x);
    AddEntryLength(std::string(key) + "Y", y);
}

void KEYED_TEXT::AddEntryArray(std::string_view key, const std::vector<std::string>& items) {
    RefuseUnreadable(key, key, "\"}");
    std::string entry = Quoted(key) + " : [ ";
    bool first = true;
    for (const std::string& item : items) {
        // GetArray ends the list at the first ']' and splits it at commas without looking at
        // quotes, hence the two extra characters. The entry is built apart from block_, so a throw
        // here adds nothing.
        RefuseUnreadable(key, item, "\"},]");
        entry += first ? "" : ", ";
        entry += Quoted(item);
        first = false;
    }
    block_.AddText(entry + " ]");
}

std::string KEYED_TEXT::AsNamedBlock(std::string_view name) const {
    return std::string(name) + " = {" + block_.text + "}";
}

std::string KEYED_TEXT::QuotedTextAfter(std::size_t position) const {
    const std::string& text = block_.text;
    const std::size_t open = text.find('"', position);
    if (open == std::string::npos) {
        ThrowError("Missing opening \"");
    }
    const std::size_t close = text.find('"', open + 1);
    if (close == std::string::npos) {
        ThrowError("Missing closing \"");
    }
    return std::string(TrimSpace(std::string_view(text).substr(open + 1, close - open - 1)));
}

std::size_t KEYED_TEXT::FindKey(std::string_view key) const {
    const std::string& text = block_.text;
    const std::string quoted = Quoted(key);
    for (std::size_t at = text.find(quoted); at != std::string::npos;
         at = text.find(quoted, at + 1)) {
        // No text holds a '"', so an opening quote has an even number before
        // it; a match starting at a closing quote spans two texts and the
        // separator between them (a key " : " after "a" : ":b").
        if (std::ranges::count(std::string_view(text).substr(0, at), '"') % 2 != 0) {
            // In the example the match is at 2 with one quote before it. It would otherwise pass
            // the test below, because the ':' that opens the value stands right behind it at 7.
            continue;
        }
        std::size_t next = at + quoted.size();
        while (next < text.size() && IsSpaceByte(text[next])) {
            ++next;
        }
        // The ':' tells a key from a value of the same wording: in "Side" : "Top", "Top" : "1" the
        // first "Top" is followed by a comma and passed over. With duplicate keys the first entry
        // wins.
        if (next < text.size() && text[next] == ':') {
            return at;
        }
    }
    return std::string::npos;
}

std::string KEYED_TEXT::GetValue(std::string_view key) const {
    std::string value;
    if (!TryGetValue(key, value)) {
        ThrowError("Can't find %s", std::string(key));
    }
    return value;
}

bool KEYED_TEXT::TryGetValue(std::string_view key, std::string& value) const {
    const std::size_t at = FindKey(key);
    if (at == std::string::npos) {
        // value keeps its old content here.
        return false;
    }
    // Past the quoted key; the value's quotes follow the ':'.
    value = QuotedTextAfter(at + key.size() + 2);
    return true;
}

bool KEYED_TEXT::GetBool(std::string_view key) const {
    // Only the exact lower-case word that AddEntryBool writes counts; "True" or "1" gives false.
    return GetValue(key) == "true";
}

int KEYED_TEXT::GetInt(std::string_view key) const {
    return LeadingInt(GetValue(key));
}

std::int32_t KEYED_TEXT::GetLength(std::string_view key) const {
    return DIM_UNITS(GetValue(key)).ToDatabase();
}

void KEYED_TEXT::GetArray(std::string_view key, std::vector<std::string>& strings) const {
    const std::size_t at = FindKey(key);
    if (at == std::string::npos) {
        ThrowError("Can't find %s", std::string(key));
    }
    // The array's '[' follows the key's ':' directly; a plain entry has none.
    const std::string& text = block_.text;
    std::size_t open = text.find(':', at + key.size() + 2);
    // The first step passes the ':' itself, which FindKey has already proved to be there; the
    // others pass blanks.
    do {
        ++open;
    } while (open < text.size() && IsSpaceByte(text[open]));
    if (open >= text.size() || text[open] != '[') {
        ThrowError("Can't find [ for array");
    }
    const std::size_t close = text.find(']', open);
    if (close == std::string::npos) {
        ThrowError("Can't find ] for array");
    }
    KEYED_TEXT items;
    items.block_ = MACRO_ARGS(",");
    // Items are quoted texts, not Name=(value) fields: an item holding "=("
    // must not take the items up to a later ")" with it.
    items.block_.keySign.clear();
    items.block_.text = TrimSpace(std::string_view(text).substr(open + 1, close - open - 1));
    // Items collect here first, so an item without quotes throws before strings has changed.
    std::vector<std::string> read;
    while (!items.block_.IsEmpty()) {
        KEYED_TEXT item;
        item.block_.text = items.block_.PopField();
        read.push_back(item.QuotedTextAfter(0));
    }
    strings.insert(strings.end(), read.begin(), read.end());
}

} // namespace kv
