// Builds the sample job shipped beside the program: every file of a folder
// imported as File Open imports a folder, then saved as a job file. Run by
// the build; prints what went wrong and ends with 1 when no job was written.

#include "app/document/job_clear.hpp"
#include "app/document/job_names.hpp"
#include "app/shell/app_services.hpp"
#include "board/job.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/open/folder_import.hpp"
#include "job/file/job_commands.hpp"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sample_job <folder> <job file>\n");
        return 1;
    }
    kv::InstallAppServices();
    kv::SetMessageLevel(0);
    kv::JobScope sample;
    kv::ClearJob(sample.job(), true);
    kv::SeparatedList imported;
    if (!kv::ImportFolder(sample.job(), true, argv[1], imported)) {
        std::fprintf(stderr, "make_sample_job: nothing imported from %s\n", argv[1]);
        return 1;
    }
    // The job is named when it is opened, not after the folder it was made from.
    kv::SetJobName({});
    if (!kv::SaveJobFileAll(sample.job(), argv[2])) {
        std::fprintf(stderr, "make_sample_job: %s not written\n", argv[2]);
        return 1;
    }
    return 0;
}
