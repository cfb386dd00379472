// Any bytes read as a drawn-pads parameters file: what a read takes, written
// and read again, is written the same way once more.
#include "edit/flash/library_parameters.hpp"
#include "fuzz_check.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto first = kv::ParseDrawnPadsParameters(kv::fuzz::TextOf(data, size), 25.4, error);
    if (!first) {
        return 0;
    }
    const std::string once = kv::DrawnPadsParametersText(*first);
    const auto second = kv::ParseDrawnPadsParameters(once, 25.4, error);
    KV_FUZZ_CHECK(second.has_value());
    const std::string twice = kv::DrawnPadsParametersText(*second);
    const auto third = kv::ParseDrawnPadsParameters(twice, 25.4, error);
    KV_FUZZ_CHECK(third.has_value());
    KV_FUZZ_CHECK(kv::DrawnPadsParametersText(*third) == twice);
    return 0;
}
