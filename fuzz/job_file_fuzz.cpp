// Any bytes opened as File Open opens a job file: identified, loaded into a
// fresh job, and when that succeeds saved, loaded and saved again. Nothing
// may crash, hang or leak; a job that loaded must load again from its own
// save, and its second save must be byte for byte its first.
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"
#include "job/file/job_commands.hpp"
#include "job/file/job_file.hpp"
#include "job/file/job_side_state.hpp"
#include "job/file/job_table_install.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_services.hpp"

#include <string>

namespace {

bool SaveWhole(kv::Job& job, const std::string& path) {
    return kv::SaveJobFile(job, path, 14, kv::kJobWriteNetIds | kv::kJobKeepStepRepeat,
                           kv::SET_OF_SMALL_INTS([](int) { return true; }, 0),
                           kv::JobSaveMode::kFullJob);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        kv::InstallEngineServices();
        kv::InstallSettingsServices();
        kv::InstallJobTableRecords();
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    static const kv::fuzz::ScratchFolder folder("job_file");
    kv::SetMessageLevel(0);
    kv::CamSettings().InitSettingsDefaults();
    kv::JobSideState() = kv::JOB_SIDE_STATE{};
    const std::string input = folder.Put("input.bin", data, size);
    if (kv::IdentifyJobFile(input) != 0) {
        return 0;
    }
    kv::JobScope first;
    if (!kv::LoadJobFile(first.job(), input, false)) {
        return 0;
    }
    const std::string once = folder.Path("once.bin");
    const std::string twice = folder.Path("twice.bin");
    if (!SaveWhole(first.job(), once)) {
        // A job the save refuses (D-codes it cannot store) is no fault.
        return 0;
    }
    kv::JobScope second;
    KV_FUZZ_CHECK(kv::LoadJobFile(second.job(), once, false));
    KV_FUZZ_CHECK(SaveWhole(second.job(), twice));
    KV_FUZZ_CHECK(kv::fuzz::ReadWhole(once) == kv::fuzz::ReadWhole(twice));
    return 0;
}
