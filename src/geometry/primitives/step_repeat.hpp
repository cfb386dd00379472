#pragma once

#include "geometry/primitives/point.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

// The offset of the step-and-repeat copy being produced; writers and the
// element walk add it to element coordinates. Each thread walks its own.
extern constinit thread_local lPOINT StepCopyOffset;

// Restores StepCopyOffset when the scope ends, also when an exception leaves it.
class StepCopyOffsetScope {
public:
    StepCopyOffsetScope() : saved_(StepCopyOffset) {}
    ~StepCopyOffsetScope() { StepCopyOffset = saved_; }
    StepCopyOffsetScope(const StepCopyOffsetScope&) = delete;
    StepCopyOffsetScope& operator=(const StepCopyOffsetScope&) = delete;

    lPOINT saved() const { return saved_; }

private:
    lPOINT saved_;
};

// One step-and-repeat level: a grid of xCount by yCount copies, xStep and
// yStep apart, followed by words that drill and rout own.
struct SR_PTR {
    std::int32_t xCount;
    std::int32_t yCount;
    std::int32_t xStep;
    std::int32_t yStep;
    std::array<std::int32_t, 2> ownerWords;

    // All four grid fields equal.
    friend bool operator==(const SR_PTR& a, const SR_PTR& b);
    // By x count, y count, then the step point (x, then y).
    friend bool operator<(const SR_PTR& a, const SR_PTR& b);

    // Calls the callback once per copy in serpentine order (columns left to
    // right, rows up in even columns and down in odd ones) with StepCopyOffset
    // set to its value before the walk plus the copy's offset; restores it.
    void ForEachCopy(const std::function<void()>& callback) const;
    // The same order, passing each copy's offset; StepCopyOffset is not touched.
    void ForEachCopyOffset(const std::function<void(lPOINT)>& fn) const;
    // StepCopyOffset plus each copy's offset, in the same order.
    std::vector<lPOINT> CopyOffsets() const;
    // (x + i * xStep, y + j * yStep).
    static lPOINT CopyPosition(std::int32_t x, std::int32_t y, std::int32_t i, std::int32_t j,
                               const SR_PTR& level);
};

// The step-and-repeat levels of the job, the first outermost.
struct SR_STACK {
    std::vector<SR_PTR> levels;

    // The product of the levels' copy counts in unsigned 32-bit arithmetic; 1
    // for no levels.
    std::uint32_t CountCopies() const;
    // Removes the levels of fewer than two copies; returns the new level count.
    std::size_t RemoveSingleCopyLevels();
    // Calls the callback for every copy of the nested levels, StepCopyOffset
    // holding the sum of the levels' offsets; once, offset untouched, for no levels.
    void ForEachCopy(const std::function<void()>& callback) const;
};

} // namespace kv
