#pragma once

#include "io/hpgl/hpgl_reader.hpp"
#include "io/import/import_request.hpp"

#include <string>

namespace kv {

// The outside HPGL translator: the plot at the input path written as Gerber
// to the output path, inside a folder the import made for it. True when the
// output holds data the Gerber reader reads. This stand-in translates
// nothing.
bool FenwarrowTranslateHpgl(const std::string& inputPath, const std::string& outputPath);

// A file the reader refused, through the translator into a temporary folder
// and read back as Gerber, the folder removed afterwards; when it cannot be
// translated, "HPGL command %s at line %u is not supported" and false.
bool TranslateUnsupportedHpgl(const ImportRequest& request, const HPGL_UNSUPPORTED& unsupported);

} // namespace kv
