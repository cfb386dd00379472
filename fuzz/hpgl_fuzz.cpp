// Any bytes imported as an HPGL plot by the import run into an emptied job,
// the first byte choosing the option flags. Nothing may crash, hang or
// allocate without bound; a failed read leaves the job empty, and what a good
// one read lies in the database's coordinate range.
#include "board/edit/work_banks.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"
#include "io/import/import_request.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/open_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <string>

namespace {

constexpr std::int64_t kCoordinateLimit = 1000000000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        kv::InstallEngineServices();
        kv::InstallImportReaders();
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    static const kv::fuzz::ScratchFolder folder("hpgl");
    static kv::JobScope job;
    kv::ClearDatabase(true, false);
    kv::SetMessageLevel(0);
    kv::CamSettings() = kv::CAM_SETTINGS{};
    kv::CamSettings().Set(kv::settings::kHpglPenScale, 101);
    kv::CamSettings().Set(kv::settings::kHpglImportFlags,
                          static_cast<std::uint8_t>(size > 0 ? data[0] : 0x1A));
    const std::string path = folder.Put("input.plt", data, size);
    const bool read = kv::ImportFileAsKind(kv::CurrentJob(), kv::ImportKind::kHpgl,
                                           kv::ImportRequest{.path = path}, false);
    kv::SET_OF_SMALL_INTS all;
    for (int layer = 1; layer <= 255; ++layer) {
        all.Set(layer, true);
        KV_FUZZ_CHECK(read || !kv::LayerHasData(layer));
    }
    if (read) {
        const kv::lRECT box = kv::GetLayerSetExtent(all, true, true);
        if (box.minx <= box.maxx) {
            KV_FUZZ_CHECK(box.minx > -kCoordinateLimit - 1 && box.maxx < kCoordinateLimit + 1);
            KV_FUZZ_CHECK(box.miny > -kCoordinateLimit - 1 && box.maxy < kCoordinateLimit + 1);
        }
    }
    return 0;
}
