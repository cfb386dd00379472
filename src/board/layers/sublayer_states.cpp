/*
 * Answers polarity questions about board data, steps through the sub-layers in use and picks the
 * level for new elements. Polarity is coded in the parity of a sub-layer's number, even for
 * scratch, and the flags of the layer descriptor are read on top of it. Questions about regions
 * and nodes first look up the owning sub-layer and answer false when there is none. Nothing is
 * cached here, so a changed flag or list shows in the next answer.
 */
#include "board/layers/sublayer_states.hpp"

#include "board/store/board_services.hpp"
#include "geometry/records/poly_group.hpp"

#include <algorithm>
#include <optional>

namespace kv {

namespace {

// The mask keeps the index within 0 to 255, so layer 257 would read entry 1.
const LAYER_ENTRY& BoardEntry(std::size_t bank, std::int32_t layer) {
    return Board().banks[bank].entries[static_cast<std::size_t>(layer & 0xFF)];
}

std::uint8_t LayerState(std::int32_t layer) {
    return LayerDesc(layer & 0xFF).cfg.state;
}

bool IsEven(std::int32_t n) {
    return (n & 1) == 0;
}

// The scratch flag inverts the parity: number 2 is clear on a plain layer (true != false) and
// paint on a flagged one (true != true).
bool DrawsClear(std::int32_t layer, std::int32_t number) {
    return IsEven(number) != ((LayerState(layer) & kLayerScratch) != 0);
}

bool IsNegativeLayer(std::int32_t layer) {
    return (LayerState(layer) & kLayerNegative) != 0;
}

std::int32_t LayerOf(const SUBLAYER& sublayer) {
    return static_cast<std::int32_t>(sublayer.ownerEntry->layer);
}

// The highest number of that parity over banks 0 and 1.
std::optional<std::int32_t> HighestOfParityInBoard(std::int32_t layer, bool scratch) {
    std::optional<std::int32_t> highest;
    for (std::size_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
        // Walking back from the last sub-layer, the first match is the bank's highest only because
        // the numbers ascend along the list.
        for (const SUBLAYER* s = BoardEntry(bank, layer).last; s != nullptr; s = s->previous) {
            if (IsEven(s->number) == scratch) {
                highest = std::max(highest.value_or(s->number), s->number);
                break;
            }
        }
    }
    return highest;
}

} // namespace

std::int32_t TopSublayerNumberOfLayer(std::int32_t layer) {
    std::optional<std::int32_t> top;
    for (std::size_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
        if (const SUBLAYER* last = BoardEntry(bank, layer).last) {
            top = std::max(top.value_or(last->number), last->number);
        }
    }
    return top.value_or(0);
}

bool LayerHasSublayersInBoard(std::int32_t layer) {
    return BoardEntry(kUnselectedBank, layer).count != 0 ||
           BoardEntry(kSelectedBank, layer).count != 0;
}

bool IsSublayerClear(const SUBLAYER* sublayer) {
    return sublayer != nullptr && DrawsClear(LayerOf(*sublayer), sublayer->number);
}

bool IsRegionClear(const REGION* region) {
    return IsSublayerClear(FindRegionSublayer(region));
}

bool IsNodeClear(const NODE* node) {
    return IsSublayerClear(FindOwningSublayer(const_cast<NODE*>(node)));
}

bool IsPositionClear(const POSITION& position) {
    // Zero is even and would read as scratch, so 1 takes its place; the layer's scratch flag can
    // still turn that to clear.
    return DrawsClear(position.layer, position.sublayer == 0 ? 1 : position.sublayer);
}

bool IsSublayerOnNegativeLayer(const SUBLAYER* sublayer) {
    return sublayer != nullptr && IsNegativeLayer(LayerOf(*sublayer));
}

bool IsRegionOnNegativeLayer(const REGION* region) {
    return IsSublayerOnNegativeLayer(FindRegionSublayer(region));
}

bool IsNodeOnNegativeLayer(const NODE* node) {
    return IsSublayerOnNegativeLayer(FindOwningSublayer(const_cast<NODE*>(node)));
}

bool IsLayerEntryNegative(const LAYER_ENTRY& entry) {
    return IsNegativeLayer(static_cast<std::int32_t>(entry.layer));
}

bool IsPositionNegative(const POSITION& position) {
    return IsNegativeLayer(position.layer);
}

bool IsLayerEntryOnScratchLayer(const LAYER_ENTRY& entry) {
    return (LayerState(static_cast<std::int32_t>(entry.layer)) & kLayerScratch) != 0;
}

// Parity alone decides here, whatever the layer's scratch flag says; IsNodeClear is the test that
// takes the flag in.
bool IsNodeScratch(const NODE* node) {
    const SUBLAYER* sublayer = FindOwningSublayer(const_cast<NODE*>(node));
    return sublayer != nullptr && IsEven(sublayer->number);
}

bool LayerEntryHasScratch(const LAYER_ENTRY& entry) {
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        if (IsEven(s->number)) {
            return true;
        }
    }
    return false;
}

bool IsPlainPaintLayerEntry(const LAYER_ENTRY& entry) {
    const std::uint8_t state = LayerState(static_cast<std::int32_t>(entry.layer));
    return (state & (kLayerNegative | kLayerScratch)) == 0 && !LayerEntryHasScratch(entry);
}

std::uint8_t GetLayerTypeOfPosition(const POSITION& position) {
    return LayerDesc(position.layer & 0xFF).cfg.type;
}

std::uint8_t GetBoardLayerOfPosition(const POSITION& position) {
    return LayerDesc(position.layer & 0xFF).cfg.bnum;
}

void NextSublayerPosition(POSITION& position) {
    const BOARD_DATABASE& board = Board();
    // With no data in either bank the search loop at the end would never meet a sub-layer to
    // return on.
    if (board.banks[kUnselectedBank].highestUsedLayer == 0 &&
        board.banks[kSelectedBank].highestUsedLayer == 0) {
        return;
    }
    std::size_t bank = position.bank == kSelectedBank ? kSelectedBank : kUnselectedBank;
    std::int32_t layer = position.layer;
    for (const SUBLAYER* s = BoardEntry(bank, layer).first; s != nullptr; s = s->next) {
        // The strict comparison also serves a position whose number is no longer in the list: from
        // 2 in a list of 1, 4 it goes on to 4.
        if (s->number > position.sublayer) {
            position.sublayer = s->number;
            return;
        }
    }
    for (;;) {
        // Past the highest used layer the search changes bank and starts at layer 1, so the last
        // data of one bank leads to the first of the other. If that bank is empty, the next round
        // changes back, and a lone sub-layer finally leads to itself.
        if (++layer > board.banks[bank].highestUsedLayer) {
            bank = bank == kSelectedBank ? kUnselectedBank : kSelectedBank;
            layer = 1;
        }
        if (const SUBLAYER* first = BoardEntry(bank, layer).first) {
            position = {static_cast<std::uint32_t>(bank), layer, first->number};
            return;
        }
    }
}

std::int32_t ChooseSublayerForNewElement(bool scratch, std::int32_t layer,
                                         const std::function<lPOLYGROUP*()>& newPolygons) {
    // On a negative layer the request is turned round before any level is looked up.
    if (IsNegativeLayer(layer)) {
        scratch = !scratch;
    }
    const std::optional<std::int32_t> wanted = HighestOfParityInBoard(layer, scratch);
    const std::int32_t top = TopSublayerNumberOfLayer(layer);
    if (!wanted) {
        // The top level here has the other parity, so top + 1 has the wanted one. An empty layer
        // gets a negative number of the right parity, -2 for scratch and -1 for paint.
        return LayerHasSublayersInBoard(layer) ? top + 1 : (scratch ? -2 : -1);
    }
    if (*wanted == top) {
        return top;
    }
    // The polygons are built only now, when a level of the other polarity lies on top; without
    // them the elements join the existing level.
    const GroupListPtr polygons(newPolygons ? newPolygons() : nullptr);
    if (!polygons) {
        return *wanted;
    }
    BoardViewServices& view = BoardViewService();
    const bool covered =
        view.OverlapsAboveLevel(*wanted, BoardEntry(kSelectedBank, layer), polygons.get()) ||
        view.OverlapsAboveLevel(*wanted, BoardEntry(kUnselectedBank, layer), polygons.get());
    // With levels 1 and 2, new paint has wanted 1 and top 2: it goes to 1 if nothing above
    // overlaps it, otherwise to 3.
    return covered ? top + 1 : *wanted;
}

} // namespace kv
