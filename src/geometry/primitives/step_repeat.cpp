/*
 * Walks step-and-repeat grids by publishing each copy's offset in a thread-local and then calling
 * back. ForEachCopyIndex fixes the visiting order for one level, CopyOffset turns an index pair
 * into a displacement, and the SR_PTR methods combine the two. SR_STACK nests its levels by
 * recursion, so the innermost callback sees the sum of the offsets around it. The ordering
 * operators compare the grid fields and ignore ownerWords.
 */
#include "geometry/primitives/step_repeat.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <algorithm>
#include <tuple>

namespace kv {

constinit thread_local lPOINT StepCopyOffset{0, 0};

namespace {

// The product is formed in 64 bits and then saturated, so a large step times a large index stops
// at the int32 limit instead of overflowing.
lPOINT CopyOffset(const SR_PTR& level, std::int32_t i, std::int32_t j) {
    return {SaturateToInt32(std::int64_t{level.xStep} * i),
            SaturateToInt32(std::int64_t{level.yStep} * j)};
}

void ForEachCopyIndex(const SR_PTR& level,
                      const std::function<void(std::int32_t, std::int32_t)>& fn) {
    for (std::int32_t i = 0; i < level.xCount; ++i) {
        for (std::int32_t row = 0; row < level.yCount; ++row) {
            // With yCount 3, column 0 visits rows 0, 1, 2 and column 1 visits 2, 1, 0, so
            // neighbouring copies follow each other.
            fn(i, i % 2 == 0 ? row : level.yCount - 1 - row);
        }
    }
}

void ForEachCopyFrom(const std::vector<SR_PTR>& levels, std::size_t index,
                     const std::function<void()>& callback) {
    if (index == levels.size()) {
        callback();
        return;
    }
    // Each level starts from the StepCopyOffset its outer level has just set, which is how the
    // offsets add up.
    levels[index].ForEachCopy([&] { ForEachCopyFrom(levels, index + 1, callback); });
}

} // namespace

bool operator==(const SR_PTR& a, const SR_PTR& b) {
    return a.xCount == b.xCount && a.yCount == b.yCount && a.xStep == b.xStep && a.yStep == b.yStep;
}

bool operator<(const SR_PTR& a, const SR_PTR& b) {
    if (a.xCount != b.xCount || a.yCount != b.yCount) {
        return std::tie(a.xCount, a.yCount) < std::tie(b.xCount, b.yCount);
    }
    return ComparePoints({a.xStep, a.yStep}, {b.xStep, b.yStep}) < 0;
}

void SR_PTR::ForEachCopy(const std::function<void()>& callback) const {
    const StepCopyOffsetScope scope;
    ForEachCopyIndex(*this, [&](std::int32_t i, std::int32_t j) {
        // Rebuilt from the saved base for each copy, so rounding, saturation or a callback's
        // change to the offset does not carry over.
        StepCopyOffset = scope.saved() + CopyOffset(*this, i, j);
        callback();
    });
}

void SR_PTR::ForEachCopyOffset(const std::function<void(lPOINT)>& fn) const {
    ForEachCopyIndex(*this, [&](std::int32_t i, std::int32_t j) { fn(CopyOffset(*this, i, j)); });
}

std::vector<lPOINT> SR_PTR::CopyOffsets() const {
    std::vector<lPOINT> offsets;
    ForEachCopyOffset([&](lPOINT offset) { offsets.push_back(StepCopyOffset + offset); });
    return offsets;
}

lPOINT SR_PTR::CopyPosition(std::int32_t x, std::int32_t y, std::int32_t i, std::int32_t j,
                            const SR_PTR& level) {
    return lPOINT{x, y} + CopyOffset(level, i, j);
}

std::uint32_t SR_STACK::CountCopies() const {
    std::uint32_t count = 1;
    for (const SR_PTR& level : levels) {
        count *=
            static_cast<std::uint32_t>(level.xCount) * static_cast<std::uint32_t>(level.yCount);
    }
    return count;
}

std::size_t SR_STACK::RemoveSingleCopyLevels() {
    // Widened to 64 bits so that the product cannot overflow; 1 x 1 and 0 x 5 go, 1 x 2 stays.
    std::erase_if(
        levels, [](const SR_PTR& level) { return std::int64_t{level.xCount} * level.yCount < 2; });
    return levels.size();
}

void SR_STACK::ForEachCopy(const std::function<void()>& callback) const {
    ForEachCopyFrom(levels, 0, callback);
}

} // namespace kv
