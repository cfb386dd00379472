#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// One pair of the drawn-pad conversion library: occurrences of the old shape
// are replaced by the new one. A text "D<n>" (n 4..99999, either case) names a
// D-code, an empty text or one starting with '?' names nothing, any other
// text is a shape file's path.
struct LIBRARY_ENTRY {
    // Occurrences found by the last run in which the entry was active.
    std::uint32_t count = 0;
    std::string oldShape = "?";
    std::string newShape = "?";
    bool active = true;

    bool operator==(const LIBRARY_ENTRY&) const = default;
};

// What a library text names.
struct LIBRARY_SHAPE {
    enum Kind : std::uint8_t { kNone, kDCode, kFile };
    Kind kind = kNone;
    std::int32_t dcode = 0;
};
LIBRARY_SHAPE ResolveLibraryText(const std::string& text);

// The program's library, in creation order: an entry's position is its
// number in the list and for the D-codes autorecording gives. It lives from
// start to exit, outside any job.
using SHAPE_LIBRARY = std::vector<LIBRARY_ENTRY>;
SHAPE_LIBRARY& DrawnPadsLibrary();

// An active entry {0, "?", "?"} at the end; its position.
std::size_t AppendLibraryEntry(SHAPE_LIBRARY& library);
// The automation's text: empty removes every entry; else, trimmed, split at
// its first comma into old and new (each trimmed), added as an active entry.
void AddLibraryEntryFromText(SHAPE_LIBRARY& library, const std::string& text);
// Removes the entry unless it is the last one left, which becomes
// {0, "?", "?", inactive} so that no unseen entry stays active.
void RemoveLibraryEntry(SHAPE_LIBRARY& library, std::size_t position);

} // namespace kv
