#pragma once

#include <string>

namespace kv {

// Translation of PDF pages into Gerber data that the Gerber reader reads.
// Stand-ins until the translator lands: no file has pages yet.

// Whether PDF pages translate; not until the translator lands.
bool PdfTranslatorAvailable();
// The number of pages; 0 (with the plain error that PDF import is not
// available yet) until the translator lands.
int PdfPageCount(const std::string& path);
// Writes page (from 0) of the PDF as Gerber data into target; false for a page
// that does not translate.
bool TranslatePdfPage(const std::string& path, const std::string& target, int page);

} // namespace kv
