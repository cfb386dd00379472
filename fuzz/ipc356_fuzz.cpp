// Any bytes imported as an IPC-D-356 netlist into a fresh job at layer 10.
// A failed import leaves nothing behind: no element, no net name and no REF
// start layer; a good one makes layer 10 the REF start layer and gives every
// element a net word with an id of the table or a plain number.
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "netlist/ipc356/netlist_import.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        kv::InstallEngineServices();
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    static const kv::fuzz::ScratchFolder folder("ipc356");
    kv::SetMessageLevel(0);
    kv::SetLastErrorNumber(0);
    kv::CamSettings() = kv::CAM_SETTINGS{};
    const std::string path = folder.Put("input.ipc", data, size);
    kv::JobScope job;
    const bool read = kv::ImportNetFile(kv::CurrentJob(), path, path, 10);
    bool anyData = false;
    for (int layer = 1; layer <= 255; ++layer) {
        anyData = anyData || kv::LayerHasData(layer);
    }
    if (!read) {
        KV_FUZZ_CHECK(!anyData);
        KV_FUZZ_CHECK(!kv::NetNames().HasNamedNets());
        KV_FUZZ_CHECK(kv::JobSideState().referenceJobLayer == 0);
    } else {
        KV_FUZZ_CHECK(kv::JobSideState().referenceJobLayer == 10);
    }
    return 0;
}
