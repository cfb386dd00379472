#pragma once

#include "convert/poly_collector.hpp"
#include "geometry/primitives/clist.hpp"
#include "geometry/primitives/element_ref.hpp"

#include <functional>

namespace kv {

// Sees each chain: whether it closed, its first element, its elements (in
// store order, each once) and its polygon; false stops the run.
using ChainVisitor = std::function<bool(bool closed, const DBP& first, const CListE<DBP>& elements,
                                        const lPOLY_COLLECTOR& polygon)>;

// Joins the straight and arc draws of the list end to end into chains and
// hands each closed chain, and with openChains each open one, to the
// visitor. Ends within 4 units always join; unless exactJoinsOnly, so do
// ends whose aperture discs overlap and a draw that runs a little past a
// crossing. The list is only read. False when the visitor stopped the run.
bool ChainDrawsToPolygons(const CListE<DBP>& elements, bool openChains, bool exactJoinsOnly,
                          const ChainVisitor& visitor);

} // namespace kv
