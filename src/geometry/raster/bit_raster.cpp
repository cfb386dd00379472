/*
 * Stores pixels as bits in one row-major array of 64-bit words, pixel x being bit x % 64 of word x
 * / 64 in its row. WriteSpan sets whole inclusive spans with masks and counts accepted and
 * rejected ones. Get is the bounds-checked read on which RowRuns builds its runs, and RunText
 * prints those runs as text.
 */
#include "geometry/raster/bit_raster.hpp"

#include <algorithm>
#include <bit>

namespace kv {

namespace {

constexpr std::uint64_t kAllBits = ~std::uint64_t{0};

// Bits from..63 of a word, or 0..to.
constexpr std::uint64_t BitsFrom(unsigned from) {
    return kAllBits << from;
}
constexpr std::uint64_t BitsUpTo(unsigned to) {
    // A shift by 64 would be undefined, so the full word is a case of its own.
    return to == 63 ? kAllBits : (std::uint64_t{1} << (to + 1)) - 1;
}

} // namespace

// Negative sizes become 0. A width of 65 takes (65 + 63) / 64 = 2 words per row; the members must
// stay declared in this order, since each size is computed from earlier ones.
BIT_RASTER::BIT_RASTER(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      wordsPerRow_((static_cast<std::size_t>(width_) + 63) / 64),
      bits_(wordsPerRow_ * static_cast<std::size_t>(height_)) {}

void BIT_RASTER::WriteSpan(std::int32_t y, std::int32_t x1, std::int32_t x2) {
    // A span that is partly outside is rejected whole, not clipped, and so is a reversed one.
    if (y < 0 || y >= height_ || x1 < 0 || x2 >= width_ || x1 > x2) {
        ++straySpans_;
        return;
    }
    ++spansWritten_;
    std::uint64_t* row = bits_.data() + static_cast<std::size_t>(y) * wordsPerRow_;
    const auto first = static_cast<std::size_t>(x1) / 64;
    const auto last = static_cast<std::size_t>(x2) / 64;
    const auto from = static_cast<unsigned>(x1 % 64);
    const auto to = static_cast<unsigned>(x2 % 64);
    if (first == last) {
        // Both masks apply within a single word: x1 = 3 and x2 = 5 set bits 3 to 5, 0x38.
        row[first] |= BitsFrom(from) & BitsUpTo(to);
        return;
    }
    row[first] |= BitsFrom(from);
    // Fills the words strictly between the end words; the range is empty when they are adjacent.
    std::fill(row + first + 1, row + last, kAllBits);
    row[last] |= BitsUpTo(to);
}

bool BIT_RASTER::Get(std::int32_t x, std::int32_t y) const {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) {
        return false;
    }
    const std::uint64_t word =
        bits_[static_cast<std::size_t>(y) * wordsPerRow_ + static_cast<std::size_t>(x) / 64];
    return ((word >> (x % 64)) & 1U) != 0;
}

void BIT_RASTER::Clear() {
    std::fill(bits_.begin(), bits_.end(), 0);
    spansWritten_ = 0;
    straySpans_ = 0;
}

std::int64_t BIT_RASTER::CountSetPixels() const {
    std::int64_t count = 0;
    for (const std::uint64_t word : bits_) {
        count += std::popcount(word);
    }
    return count;
}

std::vector<std::pair<std::int32_t, std::int32_t>> BIT_RASTER::RowRuns(std::int32_t y) const {
    std::vector<std::pair<std::int32_t, std::int32_t>> runs;
    for (std::int32_t x = 0; x < width_; ++x) {
        if (!Get(x, y)) {
            continue;
        }
        const std::int32_t start = x;
        // Leaves x on the run's last pixel, so the outer increment goes on just after it.
        while (x + 1 < width_ && Get(x + 1, y)) {
            ++x;
        }
        runs.emplace_back(start, x);
    }
    return runs;
}

std::string BIT_RASTER::RunText() const {
    std::string text;
    for (std::int32_t y = 0; y < height_; ++y) {
        const auto runs = RowRuns(y);
        if (runs.empty()) {
            continue;
        }
        text += std::to_string(y) + ":";
        for (const auto& [x1, x2] : runs) {
            text += " " + std::to_string(x1);
            if (x2 != x1) {
                text += "-" + std::to_string(x2);
            }
        }
        text += "\n";
    }
    return text;
}

} // namespace kv
