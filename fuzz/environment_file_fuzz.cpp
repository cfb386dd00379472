// The environment file reader: any text ends in a read or in error 172,
// never out of bounds or in a huge allocation.
#include "board/job.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "job/file/environment_file.hpp"
#include "job/file/environment_stream.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::SetMessageLevel(0);
    kv::SetLastErrorNumber(0);
    const kv::JobScope board;
    kv::ENV_STREAM stream(std::string(reinterpret_cast<const char*>(data), size));
    if (!kv::ReadEnvironmentStream(stream, {.loadLayers = true, .displayName = "fuzz.env"})) {
        KV_FUZZ_CHECK(kv::LastErrorNumber() > 0);
    }
    return 0;
}
