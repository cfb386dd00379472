#pragma once

#include <string>
#include <string_view>

namespace kv {

// The trimmed value of the key in a "key=value, ..." text; empty when the
// key is absent.
std::string MacroTextValue(std::string_view text, std::string_view key);

// The short-circuit file of the net files' base name: its extension made
// "sct", as the short-circuit reader names it.
std::string ShortsFileOfBase(std::string_view base);
// The short-circuit file an extraction wrote: that of "BaseFilename" of its
// options text; empty when the text names no base file.
std::string ExtractionShortsFile(std::string_view macroText);

// After an extraction: the short circuits of the file it wrote become the
// navigator's points (while messages are on).
void ShowExtractionShorts(std::string_view macroText);

} // namespace kv
