/*
 * Recognises the extended-record comments by their leading marker and returns what follows as a
 * view into the caller's text.
 */
#include "io/gerber/read/comment_records.hpp"

#include "foundation/text/keywords.hpp"

namespace kv {

std::optional<std::string_view> StripQXTMarker(std::string_view comment) {
    constexpr std::string_view kMarker = ":---QXT:";
    if (comment.size() < kMarker.size() ||
        !EqualNoCase(comment.substr(0, kMarker.size()), kMarker)) {
        return std::nullopt;
    }
    return comment.substr(kMarker.size());
}

} // namespace kv
