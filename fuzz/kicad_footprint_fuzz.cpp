// KiCad footprint text: any bytes give a package or are refused with a
// runtime error, and a package made serialises and reads back.
#include "board/job.hpp"
#include "camcommon/import/kicad_footprint.hpp"
#include "camcommon/packages/package_list.hpp"
#include "fuzz_check.hpp"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kv::JobScope scope;
    try {
        kv::QXT::PackageList list;
        list.Append(kv::QXT::ImportKicadFootprint(text));
        KV_FUZZ_CHECK(list[0].outlines.size() == 1);
        kv::QXT::PackageList again;
        again.ReadPackages(list.WritePackages());
        KV_FUZZ_CHECK(again.Count() == 1);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
