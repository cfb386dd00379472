#pragma once

#include "io/recognise/guess_kinds.hpp"

#include <optional>
#include <string_view>

namespace kv {

// The text formats besides Gerber and NC: the JSON Gerber job file,
// environment files and aperture lists, IPC-D-356 and IPC-2581 netlists,
// DXF, HPGL and GDS-TXT.
std::optional<GuessKind> TextFormatKindOf(std::string_view text);

// The text formats whose head no Gerber or NC file can have, looked at
// before those: the DRC errors file, DPF, a DFM report and the netlists of
// other programs.
std::optional<GuessKind> HeadedTextKindOf(std::string_view text);

} // namespace kv
