// Layer lists and ranges: a list that reads writes as the layer-set text,
// whose list part reads again as the same set.
#include "board/layers/layer_sets.hpp"
#include "fuzz_check.hpp"

#include <cstring>

namespace {

// Compares the bits alone, not base, so both sets must have been given the same base.
bool SameMembers(const kv::SET_OF_SMALL_INTS& a, const kv::SET_OF_SMALL_INTS& b) {
    return std::memcmp(a.bits, b.bits, sizeof a.bits) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(kv::fuzz::TextOf(data, size));
    // ParseLayerList takes a C string and would stop at a NUL, while ParseLayerRange gets the
    // whole text.
    if (text.find('\0') != std::string::npos) {
        return 0;
    }
    // Starts at 9 to 9 so that a refused text can be seen to leave the range untouched.
    kv::IntRange range{9, 9};
    if (kv::ParseLayerRange(range, text)) {
        KV_FUZZ_CHECK(!range.IsEmpty() && range.first >= 0 && range.last <= 255);
    } else {
        KV_FUZZ_CHECK(range.first == 9 && range.last == 9);
    }

    kv::SET_OF_SMALL_INTS set;
    // The first character picks the base: "2" (code 50) gives 0, "1" (code 49) gives -1.
    set.base = text.empty() || text.front() % 2 == 0 ? 0 : -1;
    if (!kv::ParseLayerList(set, text.c_str())) {
        return 0;
    }
    const std::string written = kv::FormatLayerSetText(set, false);
    // The list part starts after the first blank.
    const std::size_t blank = written.find(' ');
    KV_FUZZ_CHECK(blank != std::string::npos);
    kv::SET_OF_SMALL_INTS again;
    again.base = set.base;
    KV_FUZZ_CHECK(kv::ParseLayerList(again, written.c_str() + blank + 1));
    KV_FUZZ_CHECK(SameMembers(again, set));
    return 0;
}
