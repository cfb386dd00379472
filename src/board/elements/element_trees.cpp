/*
 * Fills two search trees from a list of elements, filing either an edge made from the element or
 * the element itself under its box, while BuildOrClear gets the list's box, the count and the
 * inserting callback.
 */
#include "board/elements/element_trees.hpp"

#include "board/elements/element_bbox.hpp"
#include "board/elements/element_edges.hpp"

namespace kv {

void FromElementList(QT1P<EDGE>& tree, std::span<const DBP> elements) {
    BuildOrClear(tree, ElementListBBox(elements, false), static_cast<std::int64_t>(elements.size()),
                 [&] {
                     for (const DBP& element : elements) {
                         tree.InsertBoxed(MakeElementEdge(element), ElementBBox(element, false));
                     }
                 });
}

void FromElementList(QT1P<DBP>& tree, std::span<const DBP> elements) {
    // The list's box and the elements' boxes take the same flag, or the tree would be sized for
    // other boxes than it receives.
    BuildOrClear(tree, ElementListBBox(elements, true), static_cast<std::int64_t>(elements.size()),
                 [&] {
                     for (const DBP& element : elements) {
                         tree.InsertBoxed(element, ElementBBox(element, true));
                     }
                 });
}

} // namespace kv
