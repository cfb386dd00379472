#include "../board/board_fixture.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "netlist/extract/contour_nets.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {
namespace {

class ContourNetsTest : public BoardTest {
protected:
    // One element alone on the layer, its word stamped.
    static void ElementOn(int layer, std::uint8_t kind, std::int32_t word) {
        OpenRegion({kUnselectedBank, layer, 1}, kind, BoardDCodes().GetOrAddDCodeIndex(10));
        kind == kFlash ? AddFlashElement({layer, 0}) : AddStraightElement({{0, 0}, {layer, 0}});
        *GetCurrentNetWord() = word;
        RecountBankTopLayers(kAllBanks);
    }
    static std::int32_t& WordOn(int layer) {
        REGION* region = BankLayerEntry(kUnselectedBank, layer).first->chain;
        return *GetRecordNetWord(region->kind, region->records);
    }
    static std::int32_t Stamp(std::int32_t group) { return group << 6; }
    static SET_OF_SMALL_INTS Layers(std::initializer_list<int> layers) {
        SET_OF_SMALL_INTS set;
        for (const int layer : layers) {
            set.Set(layer, true);
        }
        return set;
    }
};

// Traces on both sides joined by a plated hole are one net; a trace whose
// hole is blanked, an isolated pad, each a net of their own; what lies on no
// group keeps no net. Nets are numbered from the lower-left copper corner;
// the words keep their flags.
TEST_F(ContourNetsTest, HolesJoinTheBoardLayersTheyPierce) {
    ElementOn(1, kStraight, Stamp(1));     // trace on board layer 1
    ElementOn(2, kFlash, Stamp(2) | 0x01); // isolated pad, an end point
    ElementOn(3, kStraight, Stamp(3));     // trace through a blanked hole
    ElementOn(4, kFlash, kNoNet);          // zero-size flash: on no group
    ElementOn(5, kStraight, kNoNet);       // trace on board layer 2
    ElementOn(6, kFlash, Stamp(1));        // plated hole, on group 1
    ElementOn(7, kFlash, kNoNet);          // non-plated hole, blanked
    CONTOUR_NETS nets;
    nets.NoteGroup(1, 1, {0, 0, 10, 1});
    nets.NoteGroup(1, 2, {50, 50, 60, 60});
    nets.NoteGroup(1, 3, {20, -5, 30, 1});
    const auto plated = [](const REGION& region) { return GetRegionPosition(&region).layer == 6; };
    nets.RecordBoardLayer(1, Layers({1, 2, 3, 4}), Layers({6, 7}), plated);

    // A recorded hole forgets its stamp; board layer 2 stamps again.
    EXPECT_EQ(WordOn(6), kNoNet);
    WordOn(5) = Stamp(1);
    WordOn(6) = Stamp(1);
    nets.NoteGroup(2, 1, {0, 2, 10, 4});
    nets.RecordBoardLayer(2, Layers({5}), Layers({6, 7}), plated);

    EXPECT_EQ(nets.Settle(), 3);
    const struct {
        int layer;
        std::int32_t word;
    } expected[] = {
        {1, 0 << 6},          {5, 0 << 6}, {6, 0 << 6}, {3, 1 << 6},
        {2, (2 << 6) | 0x01}, {4, kNoNet}, {7, kNoNet},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(WordOn(e.layer), e.word) << "layer " << e.layer;
    }
}

// Via layers pierce the board layers of their span, or without one those
// next to their own; the drill layer pierces all.
TEST_F(ContourNetsTest, ViaLayersPierceTheirSpan) {
    const auto via = [](int layer, const char* name, std::uint8_t boardLayer) {
        ElementOn(layer, kFlash, kNoNet);
        LYDESC& desc = WritableLayerDesc(layer);
        desc.cfg.type = 3;
        desc.cfg.bnum = boardLayer;
        desc.cfg.state |= kLayerVisible;
        desc.name = name;
    };
    via(10, "L1L2", 0);
    via(11, "L2-L4", 0);
    via(12, "buried", 3);
    const struct {
        int boardLayer;
        SET_OF_SMALL_INTS layers;
    } cases[] = {
        {1, Layers({9, 10})}, {2, Layers({9, 10, 11, 12})},
        {3, Layers({9, 11})}, {4, Layers({9, 11, 12})},
        {5, Layers({9})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PiercingHoleLayers(c.boardLayer, 9).ToText(), c.layers.ToText())
            << "board layer " << c.boardLayer;
    }
}

} // namespace
} // namespace kv
