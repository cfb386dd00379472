// Gerber X2 component layers: any bytes read to the end or stop with a
// message; what was read stays a board the store accepts.
#include "board/job.hpp"
#include "camcommon/components/component_geometry.hpp"
#include "camcommon/import/x2_components.hpp"
#include "camcommon/packages/package_list.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kv::JobScope scope;
    kv::QXT::PackageList& packages = kv::QXT::JobPackages();
    kv::QXT::ReadGerberX2Components(text, "fuzz.gbr", 1, packages);
    // Every package made converts and serialises.
    kv::QXT::PackageList again;
    again.ReadPackages(packages.WritePackages());
    KV_FUZZ_CHECK(again.Count() == packages.Count());
    return 0;
}
