// The packages, components and D-code angle messages of the job file: any
// bytes parse or are refused with a runtime error, and a refused record adds
// nothing.
#include "board/job.hpp"
#include "board/walks/board_walks.hpp"
#include "camcommon/components/component_messages.hpp"
#include "camcommon/components/dcode_angles.hpp"
#include "camcommon/packages/package_list.hpp"
#include "fuzz_check.hpp"

#include <stdexcept>

// Gives the same bytes to three readers in turn, for packages, D-code angles and components, each
// in its own try block so that a refusal by one does not keep the next from running. Exceptions
// other than std::runtime_error escape and end the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kv::QXT::PackageList list;
    try {
        list.ReadPackages(bytes);
        kv::QXT::PackageList again;
        again.ReadPackages(list.WritePackages());
        KV_FUZZ_CHECK(again.Count() == list.Count());
    } catch (const std::runtime_error&) {
        // A throw while reading the written packages back lands here too, so a non-empty list that
        // cannot be read again fails this check.
        KV_FUZZ_CHECK(list.Count() == 0);
    }
    try {
        kv::ReadDCodeAngles(bytes);
    } catch (const std::runtime_error&) {
    }
    kv::JobScope scope;
    std::map<int, int> packageIds;
    std::map<std::int32_t, std::int32_t> blockIds;
    kv::COMPONENT_READ_PLACE place;
    place.packageIds = &packageIds;
    place.blockIds = &blockIds;
    std::vector<std::uint32_t> unmapped;
    try {
        kv::ReadJobComponents(bytes, place, unmapped);
    } catch (const std::runtime_error&) {
        // The job is new, so zero in both banks shows that the refused read left no layer in use.
        KV_FUZZ_CHECK(scope.board().banks[kv::kUnselectedBank].highestUsedLayer == 0);
        KV_FUZZ_CHECK(scope.board().banks[kv::kSelectedBank].highestUsedLayer == 0);
    }
    return 0;
}
