#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kv::view {

// A run of set pixels of one row, x0..x1 inclusive.
struct PIXEL_RUN {
    std::int32_t x0 = 0;
    std::int32_t x1 = 0;
};

// The dark areas of a 1-bit raster (MSB first, row 0 on top), labelled by
// runs: a run joins the runs of the row above that touch it through a side,
// or with eightConnected also through a corner. Areas are numbered 0, 1, ...
// in the order of their first run (top row first, then left to right), so a
// raster always numbers the same way. Memory grows with the runs, not the
// pixels.
class RASTER_AREAS {
public:
    RASTER_AREAS(const std::uint8_t* bits, std::size_t stride, std::int32_t width,
                 std::int32_t rows, bool eightConnected = false);

    std::int32_t Rows() const { return static_cast<std::int32_t>(rowStart_.size()) - 1; }
    std::span<const PIXEL_RUN> Runs(std::int32_t row) const;
    // The area of the row's run i.
    std::uint32_t AreaOfRun(std::int32_t row, std::size_t i) const {
        return area_[rowStart_[static_cast<std::size_t>(row)] + i];
    }
    // The area of the pixel; none for a clear pixel or one outside.
    std::optional<std::uint32_t> AreaAt(std::int64_t x, std::int64_t y) const;
    std::uint32_t Count() const { return count_; }

private:
    std::vector<PIXEL_RUN> runs_;
    // Where each row's runs begin in runs_, and one past the last.
    std::vector<std::size_t> rowStart_;
    std::vector<std::uint32_t> area_;
    std::uint32_t count_ = 0;
};

} // namespace kv::view
