// Any bytes read as a DXF drawing by the import run (see import_fuzz.hpp).
#include "import_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kv::fuzz::ScratchFolder folder("dxf_reader");
    kv::fuzz::ImportIntoEmptiedJob(kv::ImportKind::kDxf, folder, "input.dxf", data, size);
    return 0;
}
