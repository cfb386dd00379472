#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A machine's ini file as the inspection software writes it: "[section]"
// lines and "key=value" lines, CR LF or LF, a UTF-8 byte order mark skipped,
// lines starting with ';' ignored. Sections and keys match ignoring case;
// the first occurrence wins.
class INI_TEXT {
public:
    explicit INI_TEXT(std::string_view text);

    // The value as written, trimmed; none when the key is missing.
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;

private:
    struct ENTRY {
        std::string section;
        std::string key;
        std::string value;
    };
    std::vector<ENTRY> entries_;
};

// What the machine's software reads for a key: "?" when missing, at most 80
// characters, cut at the first ';' and trimmed (so an empty value stays
// empty).
inline constexpr std::string_view kIniMissing = "?";
std::string ReadIniValue(const INI_TEXT& ini, std::string_view section, std::string_view key);

} // namespace kv
