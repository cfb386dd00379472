#pragma once

#include <string_view>

namespace kv {

// The selection mode a script's mode text names: 1 adds, -1 removes, 0
// replaces.
inline constexpr int kSelectAdd = 1;
inline constexpr int kSelectRemove = -1;
inline constexpr int kSelectReplace = 0;

// The first letter decides: a or A adds, r or R removes; anything else, an
// empty text included, replaces.
int ParseSelectMode(std::string_view text);

} // namespace kv
