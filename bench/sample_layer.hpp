#pragma once

// A real board file read once into the program's job by the benchmarks that
// write or convert it; they link kv_io.
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/import/import_request.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/open_file.hpp"

#include <stdexcept>
#include <string>

namespace kv {

// The file opened by its content into the job, quietly, on the first call
// only; throws when it cannot be read.
inline void ReadSampleFileOnce(const std::string& path) {
    static const bool read = [&path] {
        InstallEngineServices();
        InstallImportReaders();
        SetMessageLevel(0);
        return OpenAnyFile(CurrentJob(), ImportRequest{.path = path});
    }();
    if (!read) {
        throw std::runtime_error("cannot read " + path);
    }
}

} // namespace kv
