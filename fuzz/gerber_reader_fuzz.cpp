// Any bytes read as a Gerber file by the import run (see import_fuzz.hpp).
#include "import_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kv::fuzz::ScratchFolder folder("gerber_reader");
    kv::fuzz::ImportIntoEmptiedJob(kv::ImportKind::kGerber, folder, "input.gbr", data, size);
    return 0;
}
