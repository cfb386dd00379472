/*
 * Flattens what a board layer holds into plain vectors and counts that tests can compare. Content
 * walks the sub-layers of both banks, and AddChain sorts the records of their region chains by
 * kind, calling itself for step-and-repeat blocks. JobSummary runs Content over layers 1 to 255
 * and writes the counts as text, so a string taken before an import can be compared with one taken
 * after. The functions take no job, but read the board through the global accessors.
 */
#pragma once

#include "board/dcodes/dcode_table.hpp"
#include "board/elements/text_block_edits.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kv {

// What one board layer holds after a read, both banks together, the contents
// of step-and-repeat blocks included.
struct LAYER_CONTENT {
    std::vector<std::pair<END_PTS, std::int32_t>> draws; // with the D-code's size
    std::vector<lARC> arcs;
    std::vector<std::pair<lPOINT, std::int32_t>> flashes;
    int regions = 0;
    // Counts records of the selected bank, those inside step-and-repeat blocks included; text
    // blocks do not add to it.
    int selected = 0;
    // The holes of each region and the box of all of them.
    std::vector<int> holes;
    lRECT regionBox = kEmptyRect;
    // The grids of the step-and-repeat blocks met.
    std::vector<std::array<std::int32_t, 4>> grids;
    // The text blocks, with the box of their strokes.
    std::vector<std::pair<const TEXT_BLOCK_NODE*, lRECT>> texts;
};

// Numbers from kNoDCode up have no table record to look up and give size 0. The size is the
// shape's x alone.
inline std::int32_t DCodeSize(std::uint32_t dcode) {
    return dcode < kNoDCode ? BoardDCodes().Record(dcode).shape.x : 0;
}

// Step-and-repeat and text block regions are handled first because their content hangs on
// contents, not on records. A block's chain is entered once whatever its grid: one flash in a 2 by
// 3 block adds one flash at its stored place, and the grid is listed beside it.
inline void AddChain(LAYER_CONTENT& content, const REGION* chain, bool selected) {
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        if (r->kind == kStepRepeat) {
            const auto& grid = static_cast<const SR_NODE&>(*r->contents);
            content.grids.push_back({grid.xCount, grid.yCount, grid.xStep, grid.yStep});
            AddChain(content, grid.chain, selected);
            continue;
        }
        if (r->kind == kTextBlock) {
            const auto& text = static_cast<const TEXT_BLOCK_NODE&>(*r->contents);
            // The pointer refers to the board's own node, so it must not be used after that block
            // is deleted.
            content.texts.emplace_back(&text, TextBlockBox(text));
            continue;
        }
        for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
            // Counted ahead of the switch, so records of kinds the switch passes over are included
            // too.
            content.selected += selected ? 1 : 0;
            switch (r->kind) {
            case kFlash:
                content.flashes.emplace_back(static_cast<const FLASH_RECORD*>(e)->point,
                                             DCodeSize(r->dcode));
                break;
            case kStraight:
                content.draws.emplace_back(static_cast<const STRAIGHT_RECORD*>(e)->segment,
                                           DCodeSize(r->dcode));
                break;
            case kArc:
                content.arcs.push_back(static_cast<const ARC_RECORD*>(e)->arc);
                break;
            case kRegionKind: {
                ++content.regions;
                const lPOLYGROUP& group = static_cast<const REGION_RECORD*>(e)->group;
                int holes = 0;
                // The first polygon is the outline, so counting starts at the one after it: a
                // chain of three polygons has 2 holes. The group must hold at least one polygon.
                for (const lPOLY* p = group.polys->next; p != nullptr; p = p->next) {
                    ++holes;
                }
                content.holes.push_back(holes);
                lRECT box = kEmptyRect;
                PolyChainBBoxAndCount(group.polys, box);
                content.regionBox = lRECT::Union(content.regionBox, box);
                break;
            }
            default:
                // Routing paths and components are not counted here.
                break;
            }
        }
    }
}

inline LAYER_CONTENT Content(int layer) {
    LAYER_CONTENT content;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        for (const SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
            AddChain(content, s->chain, bank == kSelectedBank);
        }
    }
    return content;
}

// Each layer's name, colour and element counts, and the D-codes: what a
// failed import must leave as it found.
inline std::string JobSummary() {
    std::string text;
    // Empty layers get a line as well, so a changed name or colour shows even where there is no
    // data. Only counts are written: an element that moved leaves the text the same.
    for (int layer = 1; layer <= 255; ++layer) {
        const LAYER_CONTENT c = Content(layer);
        text += std::to_string(layer) + " " + LayerDesc(layer).name + " " +
                std::to_string(LayerDesc(layer).color) + ": " + std::to_string(c.draws.size()) +
                " " + std::to_string(c.arcs.size()) + " " + std::to_string(c.flashes.size()) + " " +
                std::to_string(c.regions) + " " + std::to_string(c.selected) + " " +
                std::to_string(c.grids.size()) + "\n";
    }
    // Lists the numbers alone; a D-code whose shape changed does not show.
    for (const DCODE_INDEX_ENTRY& entry : BoardDCodes().Index()) {
        text += "D" + std::to_string(entry.number) + " ";
    }
    return text;
}

} // namespace kv
