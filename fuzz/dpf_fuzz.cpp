// Any bytes imported as a DPF file by the import run (see import_fuzz.hpp):
// through our translator when the first byte is even, else read as its
// translation, extended Gerber with the records of its comments. A failed
// import leaves no layer with data.
#include "import_fuzz.hpp"
#include "io/dpf/dpf_import.hpp"
#include "io/import/import_readers.hpp"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kv::fuzz::ScratchFolder folder("dpf");
    std::unique_ptr<kv::ImportReaderScope> translated;
    if (size > 0 && (data[0] & 1) != 0) {
        translated =
            std::make_unique<kv::ImportReaderScope>(kv::ImportKind::kDpf, kv::ReadExtendedGerberFile);
    }
    kv::fuzz::ImportIntoEmptiedJob(kv::ImportKind::kDpf, folder, "input.dpf", data, size);
    return 0;
}
