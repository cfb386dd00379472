// Any bytes imported as a Gerber job file beside one small Gerber file: the
// files it lists are imported, those outside its folder refused. Nothing may
// crash, hang or leak, and no file outside the folder is read.
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"
#include "io/import/install_file_importers.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/file_list_import.hpp"
#include "job/settings/cam_settings.hpp"

#include <string>
#include <string_view>

namespace {

constexpr std::string_view kListedGerber = "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.01*%\n"
                                           "D10*\nX0Y0D02*\nX1000Y1000D01*\nM02*\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        kv::InstallEngineServices();
        kv::InstallImportReaders();
        kv::InstallFileImporters();
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    static const kv::fuzz::ScratchFolder folder("gerber_job");
    static const bool listed = [] {
        folder.Put("top.gbr", reinterpret_cast<const std::uint8_t*>(kListedGerber.data()),
                   kListedGerber.size());
        return true;
    }();
    KV_FUZZ_CHECK(listed);
    kv::SetMessageLevel(0);
    kv::CamSettings() = kv::CAM_SETTINGS{};
    const std::string path = folder.Put("input.gbrjob", data, size);
    kv::JobScope job;
    kv::ImportGerberJobFile(path);
    return 0;
}
