/*
 * Keeps two process-wide pointers, the registered job file check and the installed services, in
 * function-local statics, which exist from their first use, even during start-up of other static
 * objects.
 */
#include "foundation/files/file_services.hpp"

namespace kv {

namespace {

JobFileCheck& RegisteredJobFileCheck() {
    static JobFileCheck check = nullptr;
    return check;
}

} // namespace

int FileServices::IdentifyJobFile(const std::string& path) {
    const JobFileCheck check = RegisteredJobFileCheck();
    return check != nullptr ? check(path) : 2;
}

void SetJobFileCheck(JobFileCheck check) {
    RegisteredJobFileCheck() = check;
}

namespace {

FileServices& DefaultFileServices() {
    static FileServices services;
    return services;
}

FileServices*& InstalledFileServices() {
    static FileServices* installed = nullptr;
    return installed;
}

} // namespace

FileServices& FileService() {
    FileServices* installed = InstalledFileServices();
    // The installed object is not owned: it must outlive its use or be replaced first.
    return installed != nullptr ? *installed : DefaultFileServices();
}

void SetFileServices(FileServices* services) {
    InstalledFileServices() = services;
}

} // namespace kv
