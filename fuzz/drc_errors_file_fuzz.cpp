// Any bytes read as a DRC errors file: a read that succeeds holds only
// records within the coordinate range, on board layers 0..255 with codes
// 0..18, and its records written again read back as many; one that fails
// holds none.
#include "board/engine_services.hpp"
#include "checks/drc/drc_errors_file.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"

#include <cstdlib>
#include <string>

namespace {

bool InRange(std::int32_t value) {
    return std::abs(static_cast<std::int64_t>(value)) <= 1'000'000'000;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        kv::InstallEngineServices();
        static const std::int8_t mm = kv::kUnitsMm;
        kv::BindDisplayUnits(&mm);
        kv::SetResolutionFactor(1000);
        kv::SetDisplayUnits(kv::kUnitsMm);
        // A different job's file goes on without asking.
        kv::SetMessageLevel(0);
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    const kv::DRC_ERRORS_FILE_READ read =
        kv::ParseDRCErrorsFile(kv::fuzz::TextOf(data, size), "job.bin");
    if (!read.valid) {
        KV_FUZZ_CHECK(read.records.empty());
        return 0;
    }
    for (const kv::CDRCViolation& v : read.records) {
        KV_FUZZ_CHECK(v.boardLayer >= 0 && v.boardLayer <= 255);
        KV_FUZZ_CHECK(v.code >= 0 && v.code <= 18);
        for (const std::int32_t value :
             {v.x1, v.y1, v.x2, v.y2, v.distance, v.x3, v.y3, v.x4, v.y4}) {
            KV_FUZZ_CHECK(InRange(value));
        }
    }
    const kv::DRC_ERRORS_FILE_READ again = kv::ParseDRCErrorsFile(
        kv::FormatDRCErrorsFile(read.records, "job.bin", "Thu Dec 17 21:03:17 2026"), "job.bin");
    KV_FUZZ_CHECK(again.valid && again.records.size() == read.records.size());
    return 0;
}
