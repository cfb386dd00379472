/*
 * Registers the importers that take a whole file: two modules install their own, and the others
 * are wrapped here in lambdas that fit each function to the common path and layer signature.
 */
#include "io/import/install_file_importers.hpp"

#include "board/job.hpp"
#include "io/gds/gds_text_reader.hpp"
#include "io/gerber/read/custom_shape_file.hpp"
#include "io/import/import_readers.hpp"
#include "io/ipc2581/ipc2581_import.hpp"
#include "io/open/aperture_files.hpp"
#include "io/open/file_list_import.hpp"
#include "io/open/folder_import.hpp"
#include "job/file/environment_file.hpp"

namespace kv {

void InstallFileImporters() {
    InstallCustomShapeLoader();
    InstallIpc2581Importer();
    // The job is looked up when an archive is imported, not at registration, so a later change of
    // the current job is respected.
    RegisterFileImporter(FileImporter::kArchive, [](const std::string& path, int /*layer*/) {
        return ImportZipFile(CurrentJob(), true, path);
    });
    RegisterFileImporter(FileImporter::kGerberJob, [](const std::string& path, int /*layer*/) {
        return ImportGerberJobFile(path);
    });
    RegisterFileImporter(FileImporter::kEnvironment, [](const std::string& path, int /*layer*/) {
        return ReadEnvironmentFile(path,
                                   {.loadLayers = true, .transcode = false, .displayName = path});
    });
    // Passes the layer on, which the other lambdas here ignore; the options are read from the
    // settings anew at each import.
    RegisterFileImporter(FileImporter::kGdsText, [](const std::string& path, int layer) {
        return ImportGdsTextFile(path, layer, GdsTextOptionsFromSettings());
    });
    RegisterFileImporter(FileImporter::kApertureList, [](const std::string& path, int /*layer*/) {
        return ImportApertureFile(path, nullptr, true);
    });
}

} // namespace kv
