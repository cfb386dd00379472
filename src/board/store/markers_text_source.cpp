/*
 * Hands out one description per call by advancing an index; at the end the caller's line is left
 * untouched.
 */
#include "board/store/markers_text_source.hpp"

namespace kv {

bool MarkersTextSource::Next(std::string& line) {
    if (next_ >= list_.items.size()) {
        return false;
    }
    line = MarkerDescription(list_.items[next_++]);
    return true;
}

} // namespace kv
