// Any bytes read as an NC drill or rout file by the import run (see import_fuzz.hpp).
#include "import_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kv::fuzz::ScratchFolder folder("nc_reader");
    kv::fuzz::ImportIntoEmptiedJob(kv::ImportKind::kDrillRout, folder, "input.drl", data, size);
    return 0;
}
