#pragma once

#include <string>
#include <string_view>

namespace kv {

// The trimmed value of the key in a "key=value, ..." text; empty when the
// key is absent.
std::string MacroTextValue(std::string_view text, std::string_view key);

// The short-circuit file an extraction wrote: "BaseFilename" of its options
// text with ".sct"; empty when the text names no base file.
std::string ExtractionShortsFile(std::string_view macroText);

// After an extraction: when it wrote a short-circuit file, its name goes to
// the status bar (the short-circuit browser of the checks will load it).
void ShowExtractionShorts(std::string_view macroText);

} // namespace kv
