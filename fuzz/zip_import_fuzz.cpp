// Any bytes imported as a zip archive, as File Open imports one: unpacked
// within the archive limits, each entry guessed and imported. Nothing may
// crash, hang, leak or write outside the private folder of the unpacking.
#include "board/job.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"
#include "io/open/folder_import.hpp"
#include "job/settings/cam_settings.hpp"
#include "open_path_services.hpp"

#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = kv::fuzz::InstallOpenPathServices();
    KV_FUZZ_CHECK(installed);
    static const kv::fuzz::ScratchFolder folder("zip_import");
    kv::SetMessageLevel(0);
    kv::CamSettings().InitSettingsDefaults();
    const std::string archive = folder.Put("input.zip", data, size);
    kv::JobScope job;
    kv::ImportZipFile(job.job(), true, archive);
    // The unpacking writes nowhere near the archive.
    KV_FUZZ_CHECK(std::distance(std::filesystem::directory_iterator(folder.Path("")),
                                std::filesystem::directory_iterator()) == 1);
    return 0;
}
