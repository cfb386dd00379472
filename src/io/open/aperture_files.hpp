#pragma once

#include "io/open/guessed_import.hpp"

#include <string>

namespace kv {

// An environment file read directly, any other file converted as an
// aperture or tool list; state, when given, takes the conversion's result.
bool ImportApertureFile(const std::string& path, APERTURE_STATE* state, bool transcode);
// Converts the list the text names (error 122 with its name when that
// fails), or, given a Gerber file, the list found beside it (none: true,
// nothing loaded), and reads the D-codes of the environment it gave. The
// converted environment is a unique temporary file, removed on every path.
bool ConvertApertureList(const std::string& text, const std::string& gerberPath,
                         APERTURE_STATE* state, bool transcode);

} // namespace kv
