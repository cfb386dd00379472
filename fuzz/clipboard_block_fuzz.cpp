// The clipboard's element block from any program: what splits is re-encoded
// to the same parts, and a reference that reads is a point within the limit.
#include "app/shell/clipboard_block.hpp"
#include "fuzz_check.hpp"

#include <algorithm>
#include <cstdlib>

// Splits the input into a reference text and a job image, encodes those parts again and splits the
// result. The parts are compared, not the whole blocks, so the input may hold bytes that encoding
// does not reproduce. Input that does not split ends the run at once.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> block(data, size);
    const std::optional<kv::CLIPBOARD_BLOCK_PARTS> parts = kv::SplitClipboardBlock(block);
    if (!parts) {
        return 0;
    }
    KV_FUZZ_CHECK(parts->referenceText.find('\0') == std::string_view::npos);
    KV_FUZZ_CHECK(
        parts->referenceText.size() + parts->jobImage.size() + kv::kClipboardBlockOverhead <= size);
    const std::optional<std::vector<std::uint8_t>> again =
        kv::EncodeClipboardBlock(parts->referenceText, parts->jobImage);
    KV_FUZZ_CHECK(again.has_value());
    const std::optional<kv::CLIPBOARD_BLOCK_PARTS> split = kv::SplitClipboardBlock(*again);
    // With both end iterators given, std::equal compares lengths too, so a shortened image fails.
    KV_FUZZ_CHECK(split && split->referenceText == parts->referenceText &&
                  std::equal(split->jobImage.begin(), split->jobImage.end(),
                             parts->jobImage.begin(), parts->jobImage.end()));
    // A reference text that does not parse is accepted; only a parsed point has its coordinates
    // checked.
    if (const std::optional<kv::lPOINT> point = kv::ParseClipboardReference(parts->referenceText)) {
        KV_FUZZ_CHECK(std::abs(point->x) <= kv::kClipboardReferenceLimit &&
                      std::abs(point->y) <= kv::kClipboardReferenceLimit);
    }
    return 0;
}
