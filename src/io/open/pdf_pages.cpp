/*
 * Keeps one process-wide PDF translator and forwards page counts and page translation to it.
 * SetPdfTranslator has to install both functions before the other calls can do any work.
 */
#include "io/open/pdf_pages.hpp"

#include "foundation/reporting/messages.hpp"

#include <utility>

namespace kv {

namespace {

PDF_TRANSLATOR& InstalledPdfTranslator() {
    static PDF_TRANSLATOR translator;
    return translator;
}

} // namespace

PDF_TRANSLATOR SetPdfTranslator(PDF_TRANSLATOR translator) {
    return std::exchange(InstalledPdfTranslator(), std::move(translator));
}

bool PdfTranslatorAvailable() {
    // Both functions must be set; a translator with one of them counts as not installed.
    const PDF_TRANSLATOR& translator = InstalledPdfTranslator();
    return translator.pageCount && translator.translatePage;
}

int PdfPageCount(const std::string& path) {
    if (!PdfTranslatorAvailable()) {
        ErrorBox("Reading PDF pages is not available yet: '%s'", path);
        return 0;
    }
    return InstalledPdfTranslator().pageCount(path);
}

bool TranslatePdfPage(const std::string& path, const std::string& target, int page) {
    // Without a translator this returns false silently, whereas PdfPageCount shows an error box.
    return PdfTranslatorAvailable() && InstalledPdfTranslator().translatePage(path, target, page);
}

} // namespace kv
