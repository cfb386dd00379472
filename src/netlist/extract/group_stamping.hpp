#pragma once

#include "foundation/containers/small_int_set.hpp"

namespace kv {

class GRP_QT;
struct lPOLYGROUP;
struct GRP_QT_ENTRY;

// The group of the set a polygon lies on: the one holding its first vertex,
// then its second, then its box centre when that lies inside it, and last
// any group it meets. Null for none.
GRP_QT_ENTRY* FindGroupForOutline(GRP_QT& set, lPOLYGROUP& group);

// Gives every element of the layers (paint sub-layers, elements that can
// be outlined) the id word of the set's group it lies on, probed by its
// points first and its outline last; an element on no group keeps its
// word, and so do the elements of a D-code that draws nothing. The set's
// tree must be built.
void StampGroupWords(GRP_QT& set, const SET_OF_SMALL_INTS& layers);

} // namespace kv
