// Any bytes read as a DXF drawing by the import run, in an emptied
// job with the factory settings and every question answered by its default.
// Nothing may crash, hang or allocate without bound, and what was read lies in
// the database's coordinate range.
#include "board/edit/work_banks.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "io/import/import_request.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/open_file.hpp"
#include "job/settings/cam_settings.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Coordinates beyond it end the file.
constexpr std::int64_t kCoordinateLimit = 1000000000;

const std::string& InputPath() {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("kv_dxf_reader_fuzz_" + std::to_string(getpid()) + ".dxf"))
                                        .string();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        kv::InstallEngineServices();
        kv::InstallImportReaders();
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    // One database, emptied as File New empties it: making a new one for
    // every input would cost most of the run.
    static kv::JobScope job;
    kv::ClearDatabase(true, false);
    std::ofstream(InputPath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    kv::SetMessageLevel(0);
    kv::CamSettings() = kv::CAM_SETTINGS{};
    kv::ImportFileAsKind(kv::CurrentJob(), kv::ImportKind::kDxf,
                         kv::ImportRequest{.path = InputPath()}, false);
    std::filesystem::remove(InputPath());
    if (kv::LayerHasData(1)) {
        kv::SET_OF_SMALL_INTS first;
        first.Set(1, true);
        const kv::lRECT box = kv::GetLayerSetExtent(first, true, true);
        KV_FUZZ_CHECK(box.minx <= box.maxx && box.miny <= box.maxy);
        KV_FUZZ_CHECK(box.minx < kCoordinateLimit && box.maxx > -kCoordinateLimit);
        KV_FUZZ_CHECK(box.miny < kCoordinateLimit && box.maxy > -kCoordinateLimit);
    }
    return 0;
}
