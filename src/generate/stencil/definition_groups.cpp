/*
 * Writes and reads the single-line groups of a stencil definition. QuotedProperty and
 * ArrayProperty produce the properties that MakeNamedGroup joins between braces. Reading goes the
 * other way: ParseNamedGroup or GroupContent cuts out the text between the braces, and
 * PropertyValue or ArrayValues then looks up a key in that text. The reader finds its delimiters
 * by plain search and knows no escapes, so values must also stay free of closing braces, and array
 * items of closing brackets.
 */
#include "generate/stencil/definition_groups.hpp"

#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/strings.hpp"

namespace kv {

namespace {

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return quoted;
}

// The position just after the key's colon.
std::size_t AfterKey(std::string_view content, std::string_view key) {
    // Searching with the quotes keeps a key from matching inside a longer one. In "Nose" : "5" the
    // colon is at 7, so 8 is returned.
    const std::string quotedKey = Quoted(key);
    const std::size_t at = content.find(quotedKey);
    if (at == std::string_view::npos) {
        ThrowError("Can't find %s", std::string(key));
    }
    const std::size_t colon = content.find(':', at + quotedKey.size());
    if (colon == std::string_view::npos) {
        ThrowError("Can't find %s", std::string(key));
    }
    return colon + 1;
}

// The quoted text at or after the position (blanks only before it); the
// position moves past its closing quote.
std::string ReadQuoted(std::string_view content, std::size_t& at) {
    while (at < content.size() && content[at] == ' ') {
        ++at;
    }
    if (at >= content.size() || content[at] != '"') {
        ThrowError("Missing opening \"");
    }
    const std::size_t close = content.find('"', at + 1);
    if (close == std::string_view::npos) {
        ThrowError("Missing closing \"");
    }
    std::string value(content.substr(at + 1, close - at - 1));
    at = close + 1;
    return value;
}

} // namespace

std::string QuotedProperty(std::string_view key, std::string_view value) {
    return Quoted(key) + " : " + Quoted(value);
}

// An empty list gives brackets with blanks between them, which ArrayValues reads back as no items.
std::string ArrayProperty(std::string_view key, const std::vector<std::string>& items) {
    std::string text = Quoted(key) + " : [ ";
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i == 0 ? "" : ", ") + Quoted(items[i]);
    }
    return text + " ]";
}

std::string MakeNamedGroup(std::string_view name, const std::vector<std::string>& properties) {
    std::string text(name);
    text += " = {";
    for (std::size_t i = 0; i < properties.size(); ++i) {
        text += (i == 0 ? "" : ", ") + properties[i];
    }
    return text + "}";
}

std::string GroupContent(std::string_view line, std::string_view name) {
    const std::size_t equals = line.find('=');
    // The brace is looked for after the equals sign; starting at 0 without one is harmless, as the
    // check below then throws.
    const std::size_t open = line.find('{', equals == std::string_view::npos ? 0 : equals);
    const std::size_t close =
        open == std::string_view::npos ? std::string_view::npos : line.find('}', open);
    if (equals == std::string_view::npos || close == std::string_view::npos) {
        ThrowError("Can't find %s", std::string(name));
    }
    return std::string(line.substr(open + 1, close - open - 1));
}

std::string ParseNamedGroup(std::string_view line, std::string_view name) {
    const std::size_t equals = line.find('=');
    // The whole trimmed text before the equals sign must be the name; a mere prefix does not
    // count.
    if (equals == std::string_view::npos || TrimSpace(line.substr(0, equals)) != name) {
        ThrowError("Can't find %s", std::string(name));
    }
    return GroupContent(line, name);
}

std::string PropertyValue(std::string_view content, std::string_view key) {
    std::size_t at = AfterKey(content, key);
    return ReadQuoted(content, at);
}

std::vector<std::string> ArrayValues(std::string_view content, std::string_view key) {
    std::size_t at = AfterKey(content, key);
    const std::size_t open = content.find('[', at);
    if (open == std::string_view::npos) {
        ThrowError("Can't find [ for array");
    }
    const std::size_t close = content.find(']', open);
    if (close == std::string_view::npos) {
        ThrowError("Can't find ] for array");
    }
    const std::string_view items = content.substr(open + 1, close - open - 1);
    std::vector<std::string> values;
    // From here on the position counts within items, no longer within content.
    at = 0;
    while (!TrimSpace(items.substr(at)).empty()) {
        values.push_back(ReadQuoted(items, at));
        // ReadQuoted skips blanks but not commas, so separators are passed here. In "a", "b" the
        // first read stops at 3 and the next starts at 5.
        while (at < items.size() && (items[at] == ' ' || items[at] == ',')) {
            ++at;
        }
    }
    return values;
}

} // namespace kv
