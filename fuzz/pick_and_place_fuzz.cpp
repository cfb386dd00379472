// Pick-and-place files: any file adds its components or is refused with a
// runtime error, and a refused file changes neither board nor packages.
#include "board/job.hpp"
#include "camcommon/components/pick_and_place.hpp"
#include "camcommon/packages/package_list.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kv::fuzz::ScratchFolder folder("pick_and_place");
    const std::string path = folder.Put("input.qxtpnp", data, size);
    kv::JobScope scope;
    try {
        kv::ReadPickAndPlaceFile(scope.job(), path);
    } catch (const std::runtime_error&) {
        KV_FUZZ_CHECK(kv::QXT::JobPackages(scope.job()).Count() == 0);
        KV_FUZZ_CHECK(scope.board().banks[kv::kUnselectedBank].highestUsedLayer == 0);
    }
    return 0;
}
