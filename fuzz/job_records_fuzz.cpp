// The job file's header line, record loop and element section: any input
// ends in a clean result or a reported abort, never out of bounds or in a
// huge allocation.
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "job/file/job_file.hpp"
#include "job/file/job_records.hpp"
#include "job/file/job_table_install.hpp"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// One file per process, rewritten for each input: the reader takes paths.
const std::string& InputPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("kv-job-fuzz-" + std::to_string(getpid())))
            .string() +
        ".bin";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::SetMessageLevel(0);
    kv::InstallJobTableRecords();
    {
        std::ofstream file(InputPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const kv::JobScope board;
    kv::JOB_FILE job;
    if (kv::OpenJobFileForReading(job, InputPath())) {
        try {
            kv::ReadJobRecords(job);
        } catch (const kv::ErrorGuardAbort&) {
            KV_FUZZ_CHECK(kv::LastErrorNumber() > 0);
        } catch (const kv::QXT_EXC_BASE&) {
            // A record's own refusal ("Invalid tool number"), shown by the
            // command's handler.
        }
        KV_FUZZ_CHECK(job.nesting == 0);
    }
    std::filesystem::remove(InputPath());
    return 0;
}
