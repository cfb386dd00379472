#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/search/quadtree.hpp"

#include <cstdint>
#include <memory>

namespace kv {

struct BLANKOUT_LIST;

// The blankout rectangles in a box quadtree, for asking whether a finding
// lies in a masked place. A probe is masked when it has a common point with
// some rectangle: touching counts.
class BLANKOUT_INDEX {
public:
    explicit BLANKOUT_INDEX(const BLANKOUT_LIST& blankouts);

    bool IsBoxMasked(const lRECT& box) const;

private:
    mutable QT1P<std::int32_t> tree_;
};

// Null, and nothing masked, unless the blankouts are active.
std::unique_ptr<BLANKOUT_INDEX> BuildBlankoutIndex(const BLANKOUT_LIST& blankouts);
bool IsPointMasked(const BLANKOUT_INDEX* index, lPOINT point);
// Either corner order.
bool IsBoxMasked(const BLANKOUT_INDEX* index, lRECT box);

} // namespace kv
