#pragma once

#include "geometry/raster/raster_context.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kv {

// A one-bit raster of width x height pixels, rows of 64-bit words, as a span
// target. A span that leaves the raster is counted and not written, so that
// a test can tell a fill that strayed.
class BIT_RASTER final : public SPAN_TARGET {
public:
    BIT_RASTER(std::int32_t width, std::int32_t height);

    void WriteSpan(std::int32_t y, std::int32_t x1, std::int32_t x2) override;

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    bool Get(std::int32_t x, std::int32_t y) const;
    void Clear();
    std::int64_t SpansWritten() const { return spansWritten_; }
    std::int64_t StraySpans() const { return straySpans_; }
    std::int64_t CountSetPixels() const;
    // The runs of set pixels of row y, left to right, ends included.
    std::vector<std::pair<std::int32_t, std::int32_t>> RowRuns(std::int32_t y) const;
    // Every row that has set pixels, bottom row first, one line each:
    // "y: x1-x2 x1-x2" ("y: x" for a single pixel).
    std::string RunText() const;

private:
    std::int32_t width_;
    std::int32_t height_;
    std::size_t wordsPerRow_;
    std::vector<std::uint64_t> bits_;
    std::int64_t spansWritten_ = 0;
    std::int64_t straySpans_ = 0;
};

} // namespace kv
