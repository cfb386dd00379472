#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <vector>

namespace kv {

struct NODE;
struct REGION;
struct TEXT_BLOCK_NODE;

// Texts in the dot-matrix fonts "4X7" and "5X7", which drilling machines
// write as canned text: every dot is a hit of the block's D-code.
bool IsMachineFontText(const TEXT_BLOCK_NODE& text);
// The offset from one text line to the next, turned and mirrored like the
// text.
lPOINT TextLineAdvance(const TEXT_BLOCK_NODE& text);
// The dots of a machine-font text in board coordinates, in drawing order.
std::vector<lPOINT> MachineTextDots(const TEXT_BLOCK_NODE& text);

// An empty text block drawn with the D-code index, at the head of the
// sub-layer's chain.
REGION* NewTextBlock(NODE& sublayer, std::uint32_t dcode);
// A fresh text record for a kind-7 REGION opened without one.
void GiveTextBlockNode(REGION& block);

} // namespace kv
