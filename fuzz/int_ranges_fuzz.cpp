// Integer ranges and sets: what reads writes back and reads again the same.
#include "foundation/numbers/int_ranges.hpp"
#include "fuzz_check.hpp"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = kv::fuzz::TextOf(data, size);

    kv::IntRange range;
    if (kv::ParseIntRange(range, text) && !range.IsEmpty()) {
        kv::IntRange again;
        KV_FUZZ_CHECK(kv::ParseIntRange(again, kv::FormatIntRange(range)));
        KV_FUZZ_CHECK(again.first == range.first && again.last == range.last);
    }

    kv::MACRO_ARGS list(",");
    list.text = std::string(text);
    std::set<std::int32_t> set;
    const bool ok = kv::ParseIntegerSet(set, list);
    KV_FUZZ_CHECK(set.size() <= kv::kMaxIntegerSetMembers);
    // Large sets only cost time: their runs are no different.
    if (ok && set.size() <= 1000) {
        const std::string written =
            kv::FormatIntegerRuns(std::vector<std::int32_t>(set.begin(), set.end()));
        kv::MACRO_ARGS writtenList(",");
        writtenList.text = written;
        std::set<std::int32_t> again;
        KV_FUZZ_CHECK(kv::ParseIntegerSet(again, writtenList));
        KV_FUZZ_CHECK(again == set);
        // The set's own text form, as macros record it.
        std::set<std::int32_t> recorded;
        KV_FUZZ_CHECK(kv::ParseIntegerSet(recorded, kv::MACRO_ARGS(", ", set)));
        KV_FUZZ_CHECK(recorded == set);
    }
    return 0;
}
