#pragma once

#include <string>

namespace kv {

// The PDF translator the import run calls for kind 13 (installed at
// start-up with SetPdfTranslator).

// The number of pages; 0, with the error shown, when the file cannot be
// opened or is password protected.
int PdfPageCountOf(const std::string& path);
// Page (from 0) as Gerber data into target; false, nothing usable left
// there, for a page without vector paint, one that cannot be read or is
// too complex (those two with their error shown).
bool TranslatePdfPageTo(const std::string& path, const std::string& target, int page);

} // namespace kv
