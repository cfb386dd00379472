// Layer-type names and drill spans: a name that reads gives a type whose code
// reads back as the same type; a span put into a name reads back.
#include "foundation/layer_types.hpp"
#include "fuzz_check.hpp"

#include <cstring>

namespace {

int ViaType() {
    static const int via = [] {
        int type = 0;
        while (!kv::IsViaLayerType(type)) {
            ++type;
        }
        return type;
    }();
    return via;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = kv::fuzz::TextOf(data, size);
    const int type = kv::ParseLayerType(text);
    KV_FUZZ_CHECK(type >= -1 && type <= 255);
    if (type >= 0) {
        const std::string code = kv::LayerTypeAbbreviation(type);
        KV_FUZZ_CHECK(!code.empty());
        KV_FUZZ_CHECK(kv::ParseLayerType(code) == type);
    }
    const int guessed = kv::LayerTypeFromFileName(text);
    KV_FUZZ_CHECK(guessed >= 0 && guessed <= 255);

    if (size < 8) {
        return 0;
    }
    kv::DrillSpan span;
    std::memcpy(&span.from, data, 4);
    std::memcpy(&span.to, data + 4, 4);
    std::string name(text.substr(8));
    const std::string before = name;
    if (span.from < 0 || !kv::SetDrillSpanName(name, span)) {
        return 0;
    }
    KV_FUZZ_CHECK(kv::ParseDrillSpanName(name, ViaType()) == span);
    KV_FUZZ_CHECK(kv::DrillSpanPrefixLength(name) > 0);
    return 0;
}
