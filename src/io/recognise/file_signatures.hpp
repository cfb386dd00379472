#pragma once

#include "io/recognise/guess_kinds.hpp"

#include <optional>
#include <string_view>

namespace kv {

// Archives, bitmaps, job files and binary GDSII by their leading bytes; an
// ODB++ job as a tar archive by the matrix among its entries.
std::optional<GuessKind> SignatureKindOf(std::string_view bytes);
// The bytes begin with a tar header, whose later entries may make it an
// ODB++ job.
bool IsTarHead(std::string_view bytes);

} // namespace kv
