#include "io/open/pdf_pages.hpp"

#include "foundation/reporting/messages.hpp"

namespace kv {

bool PdfTranslatorAvailable() {
    return false;
}

int PdfPageCount(const std::string& path) {
    ErrorBox("Reading PDF pages is not available yet: '%s'", path);
    return 0;
}

bool TranslatePdfPage(const std::string& /*path*/, const std::string& /*target*/, int /*page*/) {
    return false;
}

} // namespace kv
