// Any bytes read as a geometry file into layer 2 of a fresh job holding one
// pad in layer 2: a failed read leaves the layer as it was.
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"
#include "rout/geometry_file.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        kv::InstallEngineServices();
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    static const kv::fuzz::ScratchFolder folder("geometry_file");
    kv::SetMessageLevel(0);
    kv::SetLastErrorNumber(0);
    const std::string path = folder.Put("input.txt", data, size);
    kv::JobScope job;
    kv::OpenRegion({kv::kUnselectedBank, 2, 1}, kv::kFlash,
                   kv::BoardDCodes().GetOrAddDCodeIndex(10));
    kv::AddFlashElement({0, 0});
    const std::uint32_t before = kv::Board().layerKindCounts[2][kv::kFlash];
    if (!kv::ReadGeometryFile(path, 1, 1)) {
        std::uint32_t total = 0;
        for (const std::uint32_t n : kv::Board().layerKindCounts[2]) {
            total += n;
        }
        KV_FUZZ_CHECK(total == before);
    }
    return 0;
}
