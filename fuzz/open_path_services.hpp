#pragma once

#include "board/engine_services.hpp"
#include "io/import/install_file_importers.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/job_file_importers.hpp"
#include "job/file/job_table_install.hpp"
#include "job/settings/settings_services.hpp"

// The services File Open reaches, for the targets that open files as it does.
namespace kv::fuzz {

inline bool InstallOpenPathServices() {
    InstallEngineServices();
    InstallSettingsServices();
    InstallJobTableRecords();
    InstallImportReaders();
    InstallFileImporters();
    InstallJobFileImporters();
    return true;
}

} // namespace kv::fuzz
