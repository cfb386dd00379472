#pragma once

#include "geometry/search/quadtree.hpp"

#include <span>

namespace kv {

// The edge tree of elements: each element's edge filed by its box.
void FromElementList(QT1P<EDGE>& tree, std::span<const DBP> elements);
// The reference tree: each element filed by its box with its aperture.
void FromElementList(QT1P<DBP>& tree, std::span<const DBP> elements);

} // namespace kv
