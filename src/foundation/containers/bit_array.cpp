/*
 * Keeps a set of small integers as packed bits and converts it to and from range text; the text is
 * built by walking the set bits with First and Next, and read back through SetRange.
 */
#include "foundation/containers/bit_array.hpp"

#include <algorithm>
#include <bit>

namespace kv {

BIT_ARRAY::BIT_ARRAY(std::uint32_t bitCount)
    : bytes_(bitCount / 8 + (bitCount % 8 != 0 ? 1 : 0)), bitCount_(bitCount) {}

void BIT_ARRAY::SetRange(IntRange range) {
    // A negative last must be turned away here, because the cast below would make it a huge index.
    if (bitCount_ == 0 || range.last < 0 || range.first > range.last) {
        return;
    }
    const auto first = static_cast<std::uint32_t>(std::max(range.first, 0));
    const std::uint32_t last = std::min(static_cast<std::uint32_t>(range.last), bitCount_ - 1);
    for (std::uint32_t i = first; i <= last;) {
        // Whole bytes are set at once: 3 to 17 sets bits 3 to 7 singly, then byte 1, then bits 16
        // and 17.
        if (i % 8 == 0 && i + 7 <= last) {
            bytes_[i / 8] = 0xFF;
            i += 8;
        } else {
            bytes_[i / 8] = static_cast<std::uint8_t>(bytes_[i / 8] | 1U << (i % 8));
            ++i;
        }
    }
}

// Counting whole bytes is exact because SetRange leaves the padding bits of the last byte clear.
int BIT_ARRAY::Count() const {
    int count = 0;
    for (const std::uint8_t byte : bytes_) {
        count += std::popcount(byte);
    }
    return count;
}

int BIT_ARRAY::First() const {
    int i = -1;
    Next(i);
    return i;
}

bool BIT_ARRAY::Next(int& i) const {
    for (auto j = static_cast<std::uint32_t>(std::max(i + 1, 0)); j < bitCount_; ++j) {
        if (IsSet(j)) {
            i = static_cast<int>(j);
            return true;
        }
    }
    i = -1;
    return false;
}

MACRO_ARGS BIT_ARRAY::ToRangesText() const {
    MACRO_ARGS list(", ");
    IntRunList runs(list);
    for (int i = First(); i >= 0; Next(i)) {
        runs.Add(i);
    }
    runs.Finish();
    return list;
}

bool BIT_ARRAY::FromRangesText(MACRO_ARGS list) {
    std::fill(bytes_.begin(), bytes_.end(), std::uint8_t{0});
    while (!list.IsEmpty()) {
        IntRange range;
        // Once first is known not to be negative, neither is last, so the cast keeps its value.
        if (!ParseIntRange(range, list.PopField()) || range.IsEmpty() || range.first < 0 ||
            static_cast<std::uint32_t>(range.last) >= bitCount_) {
            return false;
        }
        SetRange(range);
    }
    return true;
}

} // namespace kv
