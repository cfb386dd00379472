#pragma once

#include "io/recognise/guess_kinds.hpp"

#include <optional>
#include <string_view>

namespace kv {

// Netlists in the formats of other programs, each by the head that its
// format fixes: "(edif", "(export (version", a "*PADS" first line with a
// "*NET*" or "*SIGNAL*" line, "$PACKAGES" first with a "$NETS" line.
std::optional<GuessKind> NetlistKindOf(std::string_view text);

} // namespace kv
