/*
 * Gives an import the page count of a PDF and writes one page's vector paint as Gerber text. A
 * page is first read into a paint list, then turned into text in memory, and the target is opened
 * only once there is text, so a page that fails or has no paint leaves an existing target
 * untouched. Problems in reading the PDF are shown in a box and end in 0 or false.
 */
#include "io/pdf/pdf_translator.hpp"

#include "foundation/reporting/messages.hpp"
#include "io/pdf/mupdf_pages.hpp"
#include "io/pdf/pdf_page_gerber.hpp"

#include <fstream>

namespace kv {

int PdfPageCountOf(const std::string& path) {
    const PDF_DOCUMENT_INFO info = InspectPdfDocument(path);
    if (!info.opened) {
        ErrorBox("Can't read PDF file '%s':\n%s", path, info.error);
        return 0;
    }
    if (info.passwordProtected) {
        ErrorBox("PDF file '%s' is password protected", path);
        return 0;
    }
    return info.pages;
}

bool TranslatePdfPageTo(const std::string& path, const std::string& target, int page) {
    PDF_PAGE_PAINT paint;
    std::string error;
    switch (ReadPdfPagePaint(path, page, paint, error)) {
    case PDF_PAGE_READ::Failed:
        ErrorBox("Page %d of '%s' cannot be read:\n%s", page + 1, path, error);
        return false;
    case PDF_PAGE_READ::TooComplex:
        ErrorBox("Page %d of '%s' is too complex to import", page + 1, path);
        return false;
    case PDF_PAGE_READ::Read:
        break;
    }
    if (paint.images > 0 || paint.shadings > 0) {
        InfoBox("Page %d: %d images and %d shadings were not imported", page + 1, paint.images,
                paint.shadings);
    }
    const std::string text = PageGerberText(paint);
    if (text.empty()) {
        return false;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // Tested after the close, because buffered bytes may fail only when they are flushed; a stream
    // that never opened ends up here as failed too.
    return !out.fail();
}

} // namespace kv
