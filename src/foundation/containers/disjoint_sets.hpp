#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace kv {

// Union-find over 0..n-1 with path halving. The smaller index of two joined
// sets stays the root, so a set's root is its first member in index order:
// callers rely on that for results that do not depend on the join order.
class DISJOINT_SETS {
public:
    DISJOINT_SETS() = default;
    explicit DISJOINT_SETS(std::size_t count) : parent_(count) {
        std::iota(parent_.begin(), parent_.end(), std::size_t{0});
    }

    // A new set of its own; its index.
    std::size_t Add() {
        parent_.push_back(parent_.size());
        return parent_.back();
    }
    std::size_t Root(std::size_t i) {
        while (parent_[i] != i) {
            parent_[i] = parent_[parent_[i]];
            i = parent_[i];
        }
        return i;
    }
    void Join(std::size_t a, std::size_t b) {
        a = Root(a);
        b = Root(b);
        if (a != b) {
            parent_[std::max(a, b)] = std::min(a, b);
        }
    }
    std::size_t Size() const { return parent_.size(); }

private:
    std::vector<std::size_t> parent_;
};

} // namespace kv
