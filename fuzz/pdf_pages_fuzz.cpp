// Any bytes imported as a PDF file by the import run (see import_fuzz.hpp),
// every page translated through MuPDF into Gerber data and read.
#include "import_fuzz.hpp"
#include "io/open/pdf_pages.hpp"
#include "io/pdf/pdf_translator.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kv::fuzz::ScratchFolder folder("pdf_pages");
    static const bool installed = [] {
        kv::SetPdfTranslator({kv::PdfPageCountOf, kv::TranslatePdfPageTo});
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    kv::fuzz::ImportIntoEmptiedJob(kv::ImportKind::kPdf, folder, "input.pdf", data, size);
    return 0;
}
