/*
 * Labels the connected set pixels of a 1-bit raster without keeping a label per pixel. The
 * constructor cuts each row into runs, joins touching runs of neighbouring rows in a disjoint-set
 * structure, then turns set roots into area numbers. Runs, sets and area numbers share one index,
 * which the lookups rely on.
 */
#include "raster/raster_areas.hpp"

#include "foundation/containers/disjoint_sets.hpp"

#include <algorithm>

namespace kv::view {

namespace {

// Stops at width even when padding bits are set: width 10 over the bytes 00 F0 gives the single
// run 8..9.
void AppendRuns(const std::uint8_t* row, std::int32_t width, std::vector<PIXEL_RUN>& out) {
    const auto set = [row](std::int32_t at) { return (row[at >> 3] & (0x80 >> (at & 7))) != 0; };
    std::int32_t x = 0;
    while (x < width) {
        // Whole clear bytes are passed at once.
        if ((x & 7) == 0 && row[x >> 3] == 0) {
            x += 8;
            continue;
        }
        if (!set(x)) {
            ++x;
            continue;
        }
        const std::int32_t start = x;
        while (x < width && set(x)) {
            ++x;
        }
        out.push_back({start, x - 1});
    }
}

} // namespace

RASTER_AREAS::RASTER_AREAS(const std::uint8_t* bits, std::size_t stride, std::int32_t width,
                           std::int32_t rows, bool eightConnected) {
    const std::int32_t reach = eightConnected ? 1 : 0;
    DISJOINT_SETS sets;
    rowStart_.reserve(static_cast<std::size_t>(std::max(rows, 0)) + 1);
    rowStart_.push_back(0);
    for (std::int32_t y = 0; y < rows; ++y) {
        // The last entry of rowStart_ is this row's start, so the one before it starts the row
        // above. Row 0 gets an empty range.
        const std::size_t above = y > 0 ? rowStart_[rowStart_.size() - 2] : runs_.size();
        const std::size_t aboveEnd = runs_.size();
        AppendRuns(bits + static_cast<std::size_t>(y) * stride, width, runs_);
        std::size_t first = above;
        for (std::size_t i = aboveEnd; i < runs_.size(); ++i) {
            const PIXEL_RUN run = runs_[i];
            sets.Add();
            // Runs of both rows are sorted: the first run above that may
            // touch this one never moves back.
            while (first < aboveEnd && runs_[first].x1 + reach < run.x0) {
                ++first;
            }
            // The scan leaves first in place, since one run above can touch several runs of this
            // row. A run above ending at 4 meets one starting at 5 only with reach 1.
            for (std::size_t j = first; j < aboveEnd && runs_[j].x0 <= run.x1 + reach; ++j) {
                sets.Join(i, j);
            }
        }
        rowStart_.push_back(runs_.size());
    }
    // A set's root is its first run, so numbering roots in run order numbers
    // the areas by their first run.
    area_.resize(runs_.size());
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const std::size_t root = sets.Root(i);
        // A root other than i lies before i, so its number is already set.
        area_[i] = root == i ? count_++ : area_[root];
    }
}

std::span<const PIXEL_RUN> RASTER_AREAS::Runs(std::int32_t row) const {
    const auto at = static_cast<std::size_t>(row);
    return {runs_.data() + rowStart_[at], rowStart_[at + 1] - rowStart_[at]};
}

std::optional<std::uint32_t> RASTER_AREAS::AreaAt(std::int64_t x, std::int64_t y) const {
    if (y < 0 || y >= Rows() || x < 0) {
        return std::nullopt;
    }
    const std::span<const PIXEL_RUN> runs = Runs(static_cast<std::int32_t>(y));
    // Finds the first run ending at or after x. With runs 2..4 and 7..9, x = 5 lands on 7..9 and
    // is turned down because that run starts later.
    const auto it =
        std::lower_bound(runs.begin(), runs.end(), x,
                         [](const PIXEL_RUN& run, std::int64_t at) { return run.x1 < at; });
    if (it == runs.end() || it->x0 > x) {
        return std::nullopt;
    }
    return AreaOfRun(static_cast<std::int32_t>(y), static_cast<std::size_t>(it - runs.begin()));
}

} // namespace kv::view
