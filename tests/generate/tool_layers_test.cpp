/*
 * Checks how the generating tools choose and judge layers: which layer is proposed as padmaster,
 * which layers count as shown, and which choices a mode offers. The fixture lays out a board from
 * a short table of layers, and the tests then query it. The destination layer is shared state,
 * which the board's settings read when asked.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board_fixture.hpp"
#include "generate/tool_layers.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_services.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

// One row of a test's board. The type and the board layer are written to the layer as they are;
// the board layer defaults to 1, so only tests about it need to name it.
struct LAYER_SETUP {
    int layer;
    std::uint8_t type;
    bool on;
    std::uint8_t boardLayer = 1;
};

class ToolLayersTest : public BoardTest {
protected:
    // Each layer holds one flash; every other layer is switched off.
    void Place(const std::vector<LAYER_SETUP>& layers) {
        // Everything goes off first, so a layer missing from the table cannot be picked because of
        // an earlier state.
        for (int layer = 1; layer <= 255; ++layer) {
            SetLayerFlagBits(layer, false, kLayerVisible);
        }
        // All flashes share D10, since only the presence of data on a layer matters.
        const std::uint32_t d10 = BoardDCodes().GetOrAddDCodeIndex(10);
        for (const LAYER_SETUP& setup : layers) {
            OpenRegion({kUnselectedBank, setup.layer, 1}, kFlash, d10);
            AddFlashElement({0, 0});
            SetLayerType(setup.layer, setup.type);
            SetLayerFlagBits(setup.layer, setup.on, kLayerVisible);
            WritableLayerDesc(setup.layer).cfg.bnum = setup.boardLayer;
        }
    }
};

// The search goes by type before number: in the first row layer 4 wins over the lower layer 2
// because pads come before mask. A layer that is off is skipped, even the current one. In the last
// row layer 6 is current but off, so the first layer on, 3, is proposed.
TEST_F(ToolLayersTest, PadmasterProposalPrefersPadsThenMaskThenTheCurrentLayer) {
    struct CASE {
        const char* what;
        std::vector<LAYER_SETUP> layers;
        int current;
        int expected;
    };
    const CASE cases[] = {
        {"pads before mask", {{2, 9, true}, {4, 1, true}}, 6, 4},
        {"drill counts as pads", {{3, 2, true}, {5, 10, true}}, 6, 3},
        {"mask without pads", {{3, 33, true}, {5, 10, true}}, 3, 5},
        {"switched-off pads are passed", {{2, 1, false}, {5, 9, true}}, 3, 5},
        {"the current layer", {{3, 33, true}, {6, 33, true}}, 6, 6},
        {"the current layer off: the first one on", {{3, 33, true}, {6, 33, false}}, 6, 3},
    };
    for (const CASE& test : cases) {
        // Place adds flashes without removing earlier ones, so each case gets its own job scope.
        JobScope fresh;
        Place(test.layers);
        EXPECT_EQ(ProposedPadmasterLayer(test.current), test.expected) << test.what;
    }
}

TEST_F(ToolLayersTest, LayerPredicates) {
    Place({{1, 33, true, 1}, {2, 33, true, 2}, {3, 33, false, 1}});
    // Layer 4 is switched on but holds no element, which separates having data from being visible.
    SetLayerFlagBits(4, true, kLayerVisible);
    EXPECT_TRUE(IsLayerShownOnCurrentBoardLayer(1));
    EXPECT_FALSE(IsLayerShownOnCurrentBoardLayer(2)) << "another board layer";
    EXPECT_FALSE(IsLayerShownOnCurrentBoardLayer(3)) << "switched off";
    EXPECT_FALSE(IsLayerShownOnCurrentBoardLayer(4)) << "no data";

    // Either of the negative and scratch bits is enough; the fill bit alone is not.
    for (const auto& [bits, expected] : std::vector<std::pair<std::uint8_t, bool>>{
             {0, false}, {kLayerNegative, true}, {kLayerScratch, true}, {kLayerFill, false}}) {
        WritableLayerDesc(5).cfg.state = bits;
        EXPECT_EQ(IsLayerNegativeOrScratch(5), expected) << int{bits};
    }
}

// The board commits results unselected while the tools have a destination.
TEST_F(ToolLayersTest, TheBoardAsksTheToolsDestinationLayer) {
    // The settings object is made before the destination is set, so the value must be read at the
    // call and not kept from construction. Setting it back to 0 also leaves no destination for
    // later tests.
    RecordBoardSettings settings(CamSettings());
    ToolsDestinationLayer() = 12;
    EXPECT_EQ(settings.SpecialModulesFirstLayer(), 12);
    ToolsDestinationLayer() = 0;
    EXPECT_EQ(settings.SpecialModulesFirstLayer(), 0);
}

// Offering "Same" and choosing a padmaster exclude each other in the modes looped over here.
TEST(ToolLayersModes, OnlyTheDestinationModesOfferSame) {
    for (const auto mode : {ToolLayersMode::Destination, ToolLayersMode::FillLayer,
                            ToolLayersMode::NewShapes, ToolLayersMode::SingleDestination}) {
        EXPECT_TRUE(OffersSame(mode)) << static_cast<int>(mode);
        EXPECT_FALSE(ChoosesPadmaster(mode));
    }
    for (const auto mode : {ToolLayersMode::Padmaster, ToolLayersMode::SilkscreenPadmaster}) {
        EXPECT_FALSE(OffersSame(mode));
        EXPECT_TRUE(ChoosesPadmaster(mode));
    }
    EXPECT_FALSE(OffersSame(ToolLayersMode::NoDestination));
}

} // namespace

} // namespace kv
