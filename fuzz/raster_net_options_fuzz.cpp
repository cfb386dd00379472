// The raster netlist's options text from scripts: any text reads without
// harm; a refused one leaves the block and the base name as they were, and
// one that reads changes only the two option bits of the first byte.
#include "fuzz_check.hpp"
#include "netlist/raster/raster_net_options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = kv::fuzz::TextOf(data, size);
    kv::RNL_PARAM_BLOCK block{};
    block.fill(0x5A);
    const kv::RNL_PARAM_BLOCK before = block;
    std::string base = "kept";
    std::string refusal;
    if (!kv::ParseRasterNetOptions(text, block, base, refusal)) {
        KV_FUZZ_CHECK(block == before && base == "kept" && !refusal.empty());
        return 0;
    }
    constexpr std::uint8_t kBits = kv::kRnlEightConnected | kv::kRnlExport;
    KV_FUZZ_CHECK((block[0] & ~kBits) == (before[0] & ~kBits));
    KV_FUZZ_CHECK(std::equal(block.begin() + 1, block.end(), before.begin() + 1));
    return 0;
}
