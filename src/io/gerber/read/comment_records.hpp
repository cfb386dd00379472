#pragma once

#include <optional>
#include <string_view>

namespace kv {

// The text after the ":---QXT:" marker (letter case ignored) that extended
// records in G04 comments begin with; nothing when the comment has none.
std::optional<std::string_view> StripQXTMarker(std::string_view comment);

} // namespace kv
