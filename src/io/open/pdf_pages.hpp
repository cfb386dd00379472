#pragma once

#include <functional>
#include <string>

namespace kv {

// Translation of PDF pages into Gerber data that the Gerber reader reads,
// through the outside translator once one is installed.

struct PDF_TRANSLATOR {
    // The number of pages of the file.
    std::function<int(const std::string& path)> pageCount;
    // Writes page (from 0) as Gerber data into target; false for a page that
    // does not translate.
    std::function<bool(const std::string& path, const std::string& target, int page)> translatePage;
};

// Installs the translator and returns the one it replaces; an empty one
// leaves PDF import unavailable.
PDF_TRANSLATOR SetPdfTranslator(PDF_TRANSLATOR translator);
// Whether a translator is installed.
bool PdfTranslatorAvailable();
// The number of pages; 0 (with the plain error that PDF import is not
// available yet) while no translator is installed.
int PdfPageCount(const std::string& path);
// Writes page (from 0) of the PDF as Gerber data into target; false for a page
// that does not translate.
bool TranslatePdfPage(const std::string& path, const std::string& target, int page);

} // namespace kv
