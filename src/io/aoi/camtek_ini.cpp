/*
 * Turns ini text into a flat list of section, key and value entries and searches it from the
 * front. The INI_TEXT constructor takes lines off with NextLine and files each key line under the
 * latest heading. Find returns a view into a stored entry, which must not outlive the INI_TEXT,
 * while ReadIniValue returns a copy.
 */
#include "io/aoi/camtek_ini.hpp"

#include "foundation/text/keywords.hpp"
#include "foundation/text/strings.hpp"

namespace kv {

namespace {

constexpr std::size_t kIniValueLimit = 80;

// Takes one line off the front of text. Without a line feed the rest is the line and text becomes
// empty, which ends the constructor's loop.
std::string_view NextLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

} // namespace

INI_TEXT::INI_TEXT(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::string section;
    bool inSection = false;
    while (!text.empty()) {
        const std::string_view line = TrimSpace(NextLine(text));
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            // A heading without ']' takes the rest of its line as the name.
            const std::size_t close = line.find(']');
            section = std::string(TrimSpace(line.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
            inSection = true;
            continue;
        }
        const std::size_t sign = line.find('=');
        // Key lines ahead of the first heading belong to no section and are dropped.
        if (!inSection || sign == std::string_view::npos) {
            continue;
        }
        entries_.push_back({section, std::string(TrimSpace(line.substr(0, sign))),
                            std::string(TrimSpace(line.substr(sign + 1)))});
    }
}

std::optional<std::string_view> INI_TEXT::Find(std::string_view section,
                                               std::string_view key) const {
    for (const ENTRY& entry : entries_) {
        if (EqualNoCase(entry.section, section) && EqualNoCase(entry.key, key)) {
            return std::string_view(entry.value);
        }
    }
    return std::nullopt;
}

std::string ReadIniValue(const INI_TEXT& ini, std::string_view section, std::string_view key) {
    const std::optional<std::string_view> found = ini.Find(section, key);
    if (!found) {
        return std::string(kIniMissing);
    }
    // The limit applies before the cut at ';', and the trim comes last: "12 ; mm" gives "12".
    std::string_view value = found->substr(0, kIniValueLimit);
    value = value.substr(0, value.find(';'));
    return std::string(TrimSpace(value));
}

} // namespace kv
