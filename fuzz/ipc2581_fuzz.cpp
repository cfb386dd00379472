// Any bytes imported as an IPC-2581 file into a fresh job from layer 1, the
// step chosen by name when the first byte is odd (else the box, which the
// headless platform answers with none). A failed import leaves the job as it
// was: no layer with data or a description, no package, no net name and no
// step-and-repeat level.
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"
#include "io/ipc2581/ipc2581_import.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        kv::InstallEngineServices();
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    static const kv::fuzz::ScratchFolder folder("ipc2581");
    kv::SetMessageLevel(0);
    kv::SetLastErrorNumber(0);
    const std::string path = folder.Put("input.xml", data, size);
    kv::JobScope job;
    const std::size_t names = kv::NetNames().Count();
    const bool read = kv::ImportIpc2581File(
        path, 1, {.step = size > 0 && (data[0] & 1) != 0 ? std::string("board") : std::string()});
    KV_FUZZ_CHECK(kv::Board().blockStack.empty());
    if (read) {
        return 0;
    }
    KV_FUZZ_CHECK(kv::QXT::JobPackages().Count() == 0);
    KV_FUZZ_CHECK(kv::NetNames().Count() == names);
    for (int layer = 1; layer <= 255; ++layer) {
        KV_FUZZ_CHECK(!kv::LayerHasData(layer));
        KV_FUZZ_CHECK(kv::IsLayerDescriptorDefault(kv::LayerDesc(layer), layer));
    }
    return 0;
}
