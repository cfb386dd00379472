#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>

namespace kv {

struct NODE;
struct REGION;
struct TEXT_BLOCK_NODE;

// The text's parameters (text, font, origin, form) into another block; the
// property list too.
void CopyTextParams(TEXT_BLOCK_NODE& to, const TEXT_BLOCK_NODE& from);

// The box of every stroke end and dot of the text in board coordinates; a
// barcode's unturned box, its height by height x aspect. Empty for an empty
// text or a font that cannot draw it.
lRECT TextBlockBox(const TEXT_BLOCK_NODE& text);

// Each stroke as the outline of a trace of the pen width with round ends, no
// net, the last stroke at the head of the list.
GroupListPtr TextStrokesToOutlines(const TEXT_BLOCK_NODE& text, std::uint32_t penWidth);

// A block with the text's parameters on each layer of the set, in increasing
// order, in the work bank of unselected elements, drawn with the D-code of
// that number (added when missing; a barcode draws with none); each block
// made plain elements unless grouped. False when the font cannot draw the
// text, the D-code table refuses the number (its error shown) or the set is
// empty (error 53); a block that failed is gone, earlier layers' stay for the
// caller's step to take back.
bool AddTextBlockToLayers(const TEXT_BLOCK_NODE& text, bool grouped, std::int32_t dcodeNumber,
                          const SET_OF_SMALL_INTS& layers);

// Copies of the elements of a text block (blocks within it entered) as plain
// elements at its layer and sub-layer in the work bank of selected elements,
// each joining the group of its kind and D-code there; the caller deletes
// the block. False for a REGION that is no text block.
bool ExplodeTextBlock(const REGION& block);

// A block with the text's parameters (properties included) at the head of
// the sub-layer, drawn with the D-code index and recorded as added; the
// caller builds its elements.
REGION* CopyTextBlockToSublayer(const TEXT_BLOCK_NODE& text, NODE& sublayer, std::uint32_t dcode);

// The block's elements become plain elements in its place, in their order;
// the block's REGION takes over its first group, the text and its
// properties go.
void UngroupTextBlock(REGION& block);

} // namespace kv
