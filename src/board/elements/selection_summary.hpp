#pragma once

#include "board/elements/element_properties.hpp"
#include "board/walks/traversal.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// The composite blocks a selection holds, which commands do not enter.
struct SELECTION_COMPOSITES {
    bool stepRepeat = false;
    bool textBlocks = false;

    bool Any() const { return stepRepeat || textBlocks; }
};

// The selected elements by kind (flash, draw, arc, polygon, path, component),
// each counted once per copy of the blocks around it; the blocks met.
SELECTION_COMPOSITES CountSelectedByKind(KindCounts& counts);
// Asks "Selection contains composites ..." when the selection holds blocks,
// with the caller's text or "They will be ignored"; true when there are none
// or the user goes on.
bool ConfirmSelectionComposites(const std::string& text);

std::uint32_t SumSixCounts(const KindCounts& counts);
// Bits 0..5 of the mask pick the kinds.
std::uint32_t SumCountsByKindMask(const KindCounts& counts, std::uint32_t mask);
void AddElementCounts(KindCounts& counts, const KindCounts& other);
// The REGION's records at its kind's index.
KindCounts CountRegionElements(const REGION& region);
// What the selected elements share, summed REGION by REGION.
struct SELECTION_SUMMARY {
    KindCounts counts{};
    // Lengths of the draws and arcs, and of the routing paths.
    double drawLength = 0;
    double pathLength = 0;
    // The elements met; the first is loaded into Board().currentElement.
    std::uint32_t elements = 0;
    // Set when the elements differ in kind or in their properties.
    bool attributesMixed = false;
    // The first element's properties, which the others are compared with.
    EL_PROP_LIST properties;
    // The text blocks' font: "?" until the first block, empty when they differ.
    std::string fontName = "?";
};

// Adds the REGION's counts (once per copy of the blocks around it) and its
// elements' lengths to the summary. Board().currentElement keeps what the
// elements met share: the D-code index becomes 10000 and the layer 0 where
// they differ. A text block adds its font instead.
void SummariseSelectedRegion(REGION& region, SELECTION_SUMMARY& summary);

// Appends the point when both coordinates lie within +-1,000,000,000.
void AppendValidPoint(std::vector<lPOINT>& points, std::int32_t x, std::int32_t y);

} // namespace kv
