#pragma once

#include <zip.h>

namespace kv {

// The libzip functions that unpacking and ZipFolder call. libzip is loaded with the first
// archive, not at start-up: most runs open none, and it brings compression
// and crypto libraries whose loading every start would pay for.
struct ZIP_LIBRARY {
    decltype(&::zip_fdopen) openDescriptor = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_get_num_entries) entryCount = nullptr;
    decltype(&::zip_stat_init) statInit = nullptr;
    decltype(&::zip_stat_index) statIndex = nullptr;
    decltype(&::zip_file_get_external_attributes) externalAttributes = nullptr;
    decltype(&::zip_fopen_index) openEntry = nullptr;
    decltype(&::zip_fread) readEntry = nullptr;
    decltype(&::zip_fclose) closeEntry = nullptr;
    decltype(&::zip_get_error) archiveError = nullptr;
    decltype(&::zip_file_get_error) entryError = nullptr;
    decltype(&::zip_error_init_with_code) errorInit = nullptr;
    decltype(&::zip_error_strerror) errorText = nullptr;
    decltype(&::zip_error_fini) errorFinish = nullptr;
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_source_file) fileSource = nullptr;
    decltype(&::zip_source_free) freeSource = nullptr;
    decltype(&::zip_file_add) addFile = nullptr;
    decltype(&::zip_set_file_compression) setCompression = nullptr;
    decltype(&::zip_close) close = nullptr;
};

// libzip, loaded on the first call and kept for the process; nothing when it
// cannot be loaded or lacks one of the functions.
const ZIP_LIBRARY* LoadZipLibrary();

} // namespace kv
