// Package library text: any text reads or is refused with a runtime error;
// what reads is written and reads back to as many packages.
#include "camcommon/packages/package_library_text.hpp"
#include "fuzz_check.hpp"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = kv::fuzz::TextOf(data, size);
    kv::QXT::PackageList list;
    try {
        kv::QXT::ReadLibraryText(list, input);
    } catch (const std::runtime_error&) {
        KV_FUZZ_CHECK(list.Count() == 0);
        return 0;
    }
    kv::QXT::PackageList again;
    kv::QXT::ReadLibraryText(again, kv::QXT::LibraryText(list, "stamp"));
    KV_FUZZ_CHECK(again.Count() == list.Count());
    return 0;
}
