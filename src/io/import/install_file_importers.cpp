#include "io/import/install_file_importers.hpp"

#include "board/job.hpp"
#include "io/import/import_readers.hpp"
#include "io/open/file_list_import.hpp"
#include "io/open/folder_import.hpp"

namespace kv {

void InstallFileImporters() {
    RegisterFileImporter(FileImporter::kArchive, [](const std::string& path, int /*layer*/) {
        return ImportZipFile(CurrentJob(), true, path);
    });
    RegisterFileImporter(FileImporter::kGerberJob, [](const std::string& path, int /*layer*/) {
        return ImportGerberJobFile(path);
    });
}

} // namespace kv
