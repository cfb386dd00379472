/*
 * Keeps the program-wide list of old and new shape texts, adds entries from text or by default,
 * removes them, and decides whether a text names a D-code, a shape file or nothing.
 */
#include "edit/flash/shape_library.hpp"

#include "foundation/text/tokens.hpp"

#include <cctype>
#include <charconv>

namespace kv {

namespace {

constexpr std::int32_t kLeastLibraryDCode = 4;
constexpr std::int32_t kHighestLibraryDCode = 99999;

} // namespace

LIBRARY_SHAPE ResolveLibraryText(const std::string& text) {
    if (text.empty() || text.front() == '?') {
        return {};
    }
    if ((text.front() == 'D' || text.front() == 'd') && text.size() > 1) {
        std::int32_t number = 0;
        const char* end = text.data() + text.size();
        const auto [next, error] = std::from_chars(text.data() + 1, end, number);
        // The whole rest of the text must be one number in range: "D10" is D-code 10, while
        // "D10.gbr", "D3" and "D100000" fall through and count as file paths.
        if (error == std::errc() && next == end && number >= kLeastLibraryDCode &&
            number <= kHighestLibraryDCode) {
            return {LIBRARY_SHAPE::kDCode, number};
        }
    }
    return {LIBRARY_SHAPE::kFile, 0};
}

SHAPE_LIBRARY& DrawnPadsLibrary() {
    static SHAPE_LIBRARY library;
    return library;
}

std::size_t AppendLibraryEntry(SHAPE_LIBRARY& library) {
    library.emplace_back();
    return library.size() - 1;
}

void AddLibraryEntryFromText(SHAPE_LIBRARY& library, const std::string& text) {
    const std::string trimmed = TrimStdString(text);
    if (trimmed.empty()) {
        library.clear();
        return;
    }
    const std::size_t comma = trimmed.find(',');
    LIBRARY_ENTRY entry;
    // Without a comma the position is npos, so this takes the whole text and the new shape stays
    // empty, which names nothing. "a, b,c" gives old "a" and new "b,c".
    entry.oldShape = TrimStdString(trimmed.substr(0, comma));
    entry.newShape =
        comma == std::string::npos ? std::string() : TrimStdString(trimmed.substr(comma + 1));
    library.push_back(entry);
}

void RemoveLibraryEntry(SHAPE_LIBRARY& library, std::size_t position) {
    if (position >= library.size()) {
        return;
    }
    if (library.size() > 1) {
        library.erase(library.begin() + static_cast<std::ptrdiff_t>(position));
        return;
    }
    library.front() = LIBRARY_ENTRY{.active = false};
}

} // namespace kv
