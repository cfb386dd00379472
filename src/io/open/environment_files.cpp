/*
 * Opens an environment file in two passes: the first clears the database and reads the environment
 * itself, the second runs one import over the layers it left named and visible. The layer
 * descriptors are the only link between the two, so nothing may reset them in between.
 */
#include "io/open/environment_files.hpp"

#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_run.hpp"

namespace kv {

namespace {

// The layers an environment file gave a data file.
SET_OF_SMALL_INTS LayersWithDataFiles() {
    return SET_OF_SMALL_INTS(
        [](int layer) {
            const LYDESC& desc = LayerDesc(layer);
            // Both conditions count: a layer with a name but without the visible bit is not read.
            return !desc.name.empty() && (desc.cfg.state & kLayerVisible) != 0;
        },
        0);
}

} // namespace

bool ImportEnvironmentFile(Job& job, const std::string& path) {
    ClearDatabase(false, false);
    // A bare file name has no folder part and leaves the current folder unchanged.
    if (!GetFolderPart(path).empty()) {
        SetCurrentFolderFromPath(path);
    }
    if (!ImportWithFileImporter(FileImporter::kEnvironment, path, 0)) {
        return false;
    }
    const SET_OF_SMALL_INTS layers = LayersWithDataFiles();
    if (!layers.HasAny()) {
        AskWarning(kWarnEnvironmentWithoutData, kInformOnly);
        return true;
    }
    ResetImportFormat();
    IMPORT_FORMAT& format = job.import.Get().format;
    // Set after the format reset, so that the reset cannot undo these flags before the run reads
    // them.
    format.flags = (format.flags & ~kImportAutoloadApertures) | kImportNamesAsTheyStand;
    return RunImport(job, ImportRequest{.layers = &layers});
}

} // namespace kv
