// Any bytes opened as File Open opens a file of unknown kind: guessed by its
// content and read by the reader of its kind (job files, archives and Gerber
// job files included). Nothing may crash, hang or leak, and every layer that
// holds data has an ordered extent.
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"
#include "io/import/import_request.hpp"
#include "io/open/open_file.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "open_path_services.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = kv::fuzz::InstallOpenPathServices();
    KV_FUZZ_CHECK(installed);
    static const kv::fuzz::ScratchFolder folder("open_any");
    kv::SetMessageLevel(0);
    kv::CamSettings().InitSettingsDefaults();
    kv::JobSideState() = kv::JOB_SIDE_STATE{};
    // The job file's extension: without it a job file is not opened as one.
    const std::string path = folder.Put("input.bin", data, size);
    kv::JobScope job;
    kv::OpenAnyFile(job.job(), kv::ImportRequest{.path = path});
    for (int layer = 1; layer <= 255; ++layer) {
        if (!kv::LayerHasData(layer)) {
            continue;
        }
        kv::SET_OF_SMALL_INTS one;
        one.Set(layer, true);
        const kv::lRECT box = kv::GetLayerSetExtent(one, true, true);
        KV_FUZZ_CHECK(box.minx <= box.maxx && box.miny <= box.maxy);
    }
    return 0;
}
