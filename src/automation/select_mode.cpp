/*
 * Maps a script's mode text to a selection code and reports no error: an unrecognised word simply
 * replaces.
 */
#include "automation/select_mode.hpp"

namespace kv {

int ParseSelectMode(std::string_view text) {
    // front() needs at least one character, so the empty text is answered first.
    if (text.empty()) {
        return kSelectReplace;
    }
    switch (text.front()) {
    case 'a':
    case 'A':
        return kSelectAdd;
    case 'r':
    case 'R':
        return kSelectRemove;
    default:
        return kSelectReplace;
    }
}

} // namespace kv
