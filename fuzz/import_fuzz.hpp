#pragma once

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

#include <cstddef>
#include <cstdint>
#include <string>

namespace kv::fuzz {

// Any bytes imported as the kind by the import run, in an emptied job with the
// factory settings and every question answered by its default. Nothing may
// crash, hang or allocate without bound, and what was read into layer 1 lies
// in the database's coordinate range (coordinates beyond it end the file; an
// aperture may reach further).
inline void ImportIntoEmptiedJob(ImportKind kind, const ScratchFolder& folder,
                                 const std::string& name, const std::uint8_t* data,
                                 std::size_t size) {
    constexpr std::int64_t kCoordinateLimit = 1000000000;
    static const bool installed = [] {
        InstallEngineServices();
        InstallImportReaders();
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    // One database, emptied as File New empties it: making a new one for
    // every input would cost most of the run.
    static JobScope job;
    ClearDatabase(true, false);
    const std::string path = folder.Put(name, data, size);
    SetMessageLevel(0);
    CamSettings() = CAM_SETTINGS{};
    ImportFileAsKind(CurrentJob(), kind, ImportRequest{.path = path}, false);
    if (LayerHasData(1)) {
        SET_OF_SMALL_INTS first;
        first.Set(1, true);
        const lRECT box = GetLayerSetExtent(first, true, true);
        KV_FUZZ_CHECK(box.minx <= box.maxx && box.miny <= box.maxy);
        KV_FUZZ_CHECK(box.minx < kCoordinateLimit && box.maxx > -kCoordinateLimit);
        KV_FUZZ_CHECK(box.miny < kCoordinateLimit && box.maxy > -kCoordinateLimit);
    }
}

} // namespace kv::fuzz
