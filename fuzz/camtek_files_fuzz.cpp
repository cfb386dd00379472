// Bytes up to the first NUL read as the inspection machine's ini file and,
// when the record loads, the rest as a parameter file restored over it. A loaded record holds only
// sizes the frame layout can divide by and allocate from; whatever a file
// sets keeps the mirror, the stretches and the job name within their ranges.
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"
#include "io/aoi/camtek_params.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kv::fuzz::ScratchFolder folder("camtek_files");
    kv::SetMessageLevel(0);
    kv::CAMTEK_SETUP setup("", "out");
    std::size_t iniSize = 0;
    while (iniSize < size && data[iniSize] != 0) {
        ++iniSize;
    }
    const std::size_t rest = iniSize < size ? iniSize + 1 : size;
    setup.SetIniPath(folder.Put("camtek.ini", data, iniSize));
    if (!setup.Load()) {
        KV_FUZZ_CHECK(setup.Params() == nullptr);
        return 0;
    }
    const kv::CAMTEK_PARAMS& p = *setup.Params();
    KV_FUZZ_CHECK(p.frameWidth >= 8 && p.frameWidth <= 65528 && p.frameWidth % 8 == 0);
    KV_FUZZ_CHECK(p.frameHeight >= 8 && p.frameHeight <= 65528);
    KV_FUZZ_CHECK(p.tableWidth > 0 && p.tableHeight > 0);
    KV_FUZZ_CHECK(p.minOverlapX >= 0 && p.minOverlapY >= 0);
    for (const double magnification : p.magnifications) {
        KV_FUZZ_CHECK(magnification > 0);
    }
    kv::RestoreCamtekParameterFile(setup, folder.Put("parameters.def", data + rest, size - rest));
    KV_FUZZ_CHECK(p.mirror <= 3 && p.rotate <= 3);
    KV_FUZZ_CHECK(p.stretchX >= kv::kCamtekMinStretch && p.stretchX <= kv::kCamtekMaxStretch);
    KV_FUZZ_CHECK(p.stretchY >= kv::kCamtekMinStretch && p.stretchY <= kv::kCamtekMaxStretch);
    KV_FUZZ_CHECK(p.jobName.empty() || kv::IsCamtekJobNameSafe(p.jobName));
    return 0;
}
