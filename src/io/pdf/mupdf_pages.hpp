#pragma once

#include "io/pdf/pdf_paint.hpp"

#include <string>

namespace kv {

// The PDF library's side of the translation: every call into it lives in
// mupdf_pages.cpp.

struct PDF_DOCUMENT_INFO {
    int pages = 0;
    bool opened = false;
    bool passwordProtected = false;
    // The library's message when the file did not open.
    std::string error;
};
PDF_DOCUMENT_INFO InspectPdfDocument(const std::string& path);

enum class PDF_PAGE_READ { Read, Failed, TooComplex };
// The paint of page (from 0); the library's message in error when Failed.
PDF_PAGE_READ ReadPdfPagePaint(const std::string& path, int page, PDF_PAGE_PAINT& paint,
                               std::string& error);

} // namespace kv
