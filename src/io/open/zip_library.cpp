/*
 * Loads libzip at run time and fills a table with its functions. The result is all or nothing: a
 * caller that gets a table can call any member without testing it for null. LoadZipLibrary keeps
 * the outcome of the first attempt, so later calls cost no further loading.
 */
#include "io/open/zip_library.hpp"

#include <dlfcn.h>
#include <optional>

namespace kv {

namespace {

// The function type is deduced from the table member, which takes it from zip.h, so the cast
// follows the declaration there. A missing symbol gives null and false.
template <typename Function>
bool Resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

std::optional<ZIP_LIBRARY> OpenZipLibrary() {
    // Never closed: the functions stay valid for the process.
    void* handle = ::dlopen(KV_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return std::nullopt;
    }
    ZIP_LIBRARY library;
    // The chain stops at the first missing symbol, leaving the rest of the table null; the
    // half-filled table is then dropped.
    const bool complete =
        Resolve(handle, "zip_fdopen", library.openDescriptor) &&
        Resolve(handle, "zip_discard", library.discard) &&
        Resolve(handle, "zip_get_num_entries", library.entryCount) &&
        Resolve(handle, "zip_stat_init", library.statInit) &&
        Resolve(handle, "zip_stat_index", library.statIndex) &&
        Resolve(handle, "zip_file_get_external_attributes", library.externalAttributes) &&
        Resolve(handle, "zip_fopen_index", library.openEntry) &&
        Resolve(handle, "zip_fread", library.readEntry) &&
        Resolve(handle, "zip_fclose", library.closeEntry) &&
        Resolve(handle, "zip_get_error", library.archiveError) &&
        Resolve(handle, "zip_file_get_error", library.entryError) &&
        Resolve(handle, "zip_error_init_with_code", library.errorInit) &&
        Resolve(handle, "zip_error_strerror", library.errorText) &&
        Resolve(handle, "zip_error_fini", library.errorFinish) &&
        Resolve(handle, "zip_open", library.open) &&
        Resolve(handle, "zip_source_file", library.fileSource) &&
        Resolve(handle, "zip_source_free", library.freeSource) &&
        Resolve(handle, "zip_file_add", library.addFile) &&
        Resolve(handle, "zip_set_file_compression", library.setCompression) &&
        Resolve(handle, "zip_close", library.close);
    if (!complete) {
        ::dlclose(handle);
        return std::nullopt;
    }
    return library;
}

} // namespace

const ZIP_LIBRARY* LoadZipLibrary() {
    // A static local is initialised once, even when threads arrive together. A failure is kept as
    // well, so the load is not tried again in this process. The pointer returned stays valid while
    // the process runs.
    static const std::optional<ZIP_LIBRARY> library = OpenZipLibrary();
    return library ? &*library : nullptr;
}

} // namespace kv
