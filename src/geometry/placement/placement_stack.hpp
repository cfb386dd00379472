#pragma once

#include "geometry/placement/two_d_transformation.hpp"

#include <vector>

namespace kv {

// The placement of nested blocks: the current transform and the saved ones.
class PLACEMENT_STACK {
public:
    const TWO_D_TRANSFORMATION& Current() const { return current_; }
    void SetCurrent(const TWO_D_TRANSFORMATION& t) { current_ = t; }
    // Saves the current transform; the new one applies inner first, then the
    // old: new(p) = old(inner(p)).
    void Push(const TWO_D_TRANSFORMATION& inner);
    // The last saved transform becomes current again; throws
    // std::invalid_argument when nothing is saved.
    void Pop();
    std::size_t Depth() const { return saved_.size(); }

private:
    TWO_D_TRANSFORMATION current_;
    // Oldest first, so the newest is at the back.
    std::vector<TWO_D_TRANSFORMATION> saved_;
};

} // namespace kv
