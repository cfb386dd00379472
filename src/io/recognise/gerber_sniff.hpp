#pragma once

#include "io/recognise/guess_kinds.hpp"
#include "io/recognise/stated_format.hpp"

#include <optional>
#include <string_view>

namespace kv {

// RS-274X, RS-274D, MDA or the Gerber form of a Gerber job file, from the
// blocks of the file's head; nothing for a text that is not Gerber.
std::optional<GuessKind> GerberKindOf(std::string_view text);

// The format statements of a Gerber file: FS and MO, else G70/G71 and
// G90/G91; in an MDA file its header's MODE, UNIT, ZERO and FORM.
STATED_FORMAT ReadGerberFormat(std::string_view text, GuessKind kind);

} // namespace kv
