// Any bytes imported as a GDS-TXT file into a fresh job from layer 1, the
// layer numbers kept or not and polygons grouped or not by the first byte.
// A failed import adds nothing; a good one adds only layers of the file
// name.
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"
#include "io/gds/gds_text_reader.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        kv::InstallEngineServices();
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    static const kv::fuzz::ScratchFolder folder("gds_text");
    kv::SetMessageLevel(0);
    kv::SetLastErrorNumber(0);
    const std::uint8_t choice = size > 0 ? data[0] : 0;
    const std::string path = folder.Put("input.txt", data, size);
    kv::JobScope job;
    const bool read = kv::ImportGdsTextFile(
        path, 1, {.groupPolygons = (choice & 1) != 0, .preserveLayers = (choice & 2) != 0});
    for (int layer = 1; layer <= 255; ++layer) {
        if (kv::LayerHasData(layer)) {
            KV_FUZZ_CHECK(read);
            KV_FUZZ_CHECK(kv::LayerDesc(layer).name == "input.txt");
        }
    }
    return 0;
}
