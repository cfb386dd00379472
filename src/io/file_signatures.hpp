#pragma once

#include "io/guess_kinds.hpp"

#include <optional>
#include <string_view>

namespace kv {

// Archives, bitmaps and job files by their leading bytes.
std::optional<GuessKind> SignatureKindOf(std::string_view bytes);

} // namespace kv
