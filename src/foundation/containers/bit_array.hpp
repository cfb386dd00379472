#pragma once

#include "foundation/numbers/int_ranges.hpp"
#include "foundation/text/macro_args.hpp"

#include <cstdint>
#include <vector>

namespace kv {

// The integers 0 to n - 1 for an n chosen at run time. Bit i lives in byte
// i / 8 at position i % 8, least significant first.
class BIT_ARRAY {
public:
    explicit BIT_ARRAY(std::uint32_t bitCount = 0);

    std::uint32_t BitCount() const { return bitCount_; }
    std::uint32_t ByteCount() const { return static_cast<std::uint32_t>(bytes_.size()); }
    const std::uint8_t* Bytes() const { return bytes_.data(); }

    // Bits outside 0..n - 1 are left alone.
    void SetRange(IntRange range);
    int Count() const;
    // The lowest set bit, or -1.
    int First() const;
    // The next set bit after i into i; false and i = -1 when there is none.
    bool Next(int& i) const;
    // Runs of set bits as "%d" or "%d-%d", joined with ", ".
    MACRO_ARGS ToRangesText() const;
    // Clears every bit, then sets each field's range; false at the first field
    // that does not read, is reversed or reaches past the last bit (the ranges
    // before it stay set).
    bool FromRangesText(MACRO_ARGS list);

private:
    bool IsSet(std::uint32_t i) const { return (bytes_[i / 8] >> (i % 8) & 1) != 0; }

    std::vector<std::uint8_t> bytes_;
    std::uint32_t bitCount_;
};

} // namespace kv
