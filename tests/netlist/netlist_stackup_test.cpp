/*
 * Checks which layer stacks the netlist extraction accepts, and what it tells the user about the
 * others. MakeLayers builds a small board with one element on each layer, and CheckNetlistStackup
 * is then run on it and judged by its result, its drill layer and the message boxes it leaves. For
 * refused stacks the full contour extraction is run too, and must stop at the same message without
 * touching the layers or the D-code. The boxes are answered from a queue, so an answer must be
 * queued before the call that asks.
 */
#include "../board/board_fixture.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "netlist/extract/contour_extraction.hpp"
#include "netlist/extract/netlist_stackup.hpp"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace kv {
namespace {

// Layer type numbers as stored in the descriptor. The field is an unsigned byte, which is what
// lets it hold 135.
constexpr std::uint8_t kSig = 0;
constexpr std::uint8_t kPad = 1;
constexpr std::uint8_t kDri = 2;
constexpr std::uint8_t kCpu = 5;
constexpr std::uint8_t kCpl = 6;
constexpr std::uint8_t kGs1 = 18;
constexpr std::uint8_t kPth = 135;

// One layer of a test board. With drawOnly the layer gets a drawn line and no flash, which makes a
// drill layer without holes.
struct LAYER {
    std::uint8_t type;
    std::uint8_t boardLayer;
    bool drawOnly = false;
};

class NetlistStackupTest : public BoardTest {
protected:
    // Layers 1, 2, ... holding one element each, shown.
    void MakeLayers(const std::vector<LAYER>& layers) {
        // All elements share this round shape, which gets D-code 10 as the first one made in the
        // job. The test below looks the shape up under that number.
        const std::uint32_t dcode = FindOrCreateDCodeForShape(
            BoardDCodes(), MakeShape(kShapeRound, 100, 0), kGenEqualAnyFree, 10, 0);
        int layer = 0;
        for (const LAYER& made : layers) {
            // Layers are numbered by their place in the list from 1 on, so the layer numbers in
            // the expected messages can be counted off from the case.
            ++layer;
            LYDESC& desc = WritableLayerDesc(layer);
            desc.cfg.type = made.type;
            desc.cfg.bnum = made.boardLayer;
            // Adds the visible bit and leaves the other state bits alone.
            desc.cfg.state |= kLayerVisible;
            // The kind of the region must fit the element added next: straight for the line, flash
            // for the pad.
            OpenRegion({kUnselectedBank, layer, 1}, made.drawOnly ? kStraight : kFlash, dcode);
            made.drawOnly ? AddStraightElement({{0, 0}, {100, 0}}) : AddFlashElement({0, 0});
        }
        RecountBankTopLayers(kAllBanks);
    }
};

// Each case's answer and message; "" where the check passes silently. The
// extraction stops at the same message with the layers and the D-code as
// they were.
TEST_F(NetlistStackupTest, CasesGiveTheirMessages) {
    // The drill layer is 0 when there is none or when the check fails. Messages are searched for
    // as part of the box text, so a case may give just the beginning. In the first case with two
    // drill layers, type 1 on board layer 0 counts as a drill layer, next to type 135. Quick mode
    // still refuses two drill layers, but lets a split layer pass, even in a stack with no CPL
    // layer. A single CPU layer is lowest and highest at once and needs no CPL.
    const struct {
        const char* what;
        std::vector<LAYER> layers;
        bool quick;
        bool ok;
        int drillLayer;
        std::string message;
    } cases[] = {
        {"no drill layer", {{kCpu, 1}, {kCpl, 2}}, false, true, 0, ""},
        {"one drill layer", {{kCpu, 1}, {kDri, 0}, {kCpl, 2}}, false, true, 2, ""},
        {"two drill layers",
         {{kPad, 0}, {kCpu, 1}, {kPth, 0}},
         false,
         false,
         0,
         "There is more than one drill layer: 1, 3\nPlease combine the drill layers and try again"},
        {"two drill layers, quick",
         {{kDri, 0}, {kDri, 0}},
         true,
         false,
         0,
         "There is more than one drill layer: "},
        {"split layer",
         {{kCpu, 1}, {kGs1, 2}, {kCpl, 3}},
         false,
         false,
         0,
         "Some layers are setup as split layers: 2\nGSx and PSx layers are used only in Vector "
         "Netlist Extract"},
        {"split layer, quick", {{kCpu, 1}, {kGs1, 2}, {kDri, 0}}, true, true, 3, ""},
        {"a board layer changing type",
         {{kCpu, 1}, {kSig, 2}, {kCpl, 2}},
         false,
         false,
         0,
         "Board layers can have only one type.\nBoard layer number 2 has a new type at layer 3"},
        {"lowest not CPU",
         {{kSig, 1}, {kCpl, 2}},
         false,
         false,
         0,
         "Lowest number conductive board layer number (1) must be of type CPU.\nPlease reorder "
         "the stackup or change board layer numbers"},
        {"highest not CPL",
         {{kCpu, 1}, {kSig, 2}},
         false,
         false,
         0,
         "Highest number conductive board layer number (2) must be of type CPL.\nPlease reorder "
         "the stackup or change board layer numbers"},
        {"a single conductive board layer of CPU", {{kCpu, 1}}, false, true, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        JobScope job;
        MakeLayers(c.layers);
        // The platform keeps the boxes of earlier cases, so the test counts the new ones and does
        // not expect an empty list.
        const int boxes = static_cast<int>(platform.BoxTexts().size());
        const NETLIST_STACKUP found = CheckNetlistStackup(c.quick);
        EXPECT_EQ(found.ok, c.ok);
        EXPECT_EQ(found.drillLayer, c.drillLayer);
        const std::vector<std::string> texts = platform.BoxTexts();
        if (c.message.empty()) {
            EXPECT_EQ(static_cast<int>(texts.size()), boxes);
        } else {
            ASSERT_EQ(static_cast<int>(texts.size()), boxes + 1);
            EXPECT_NE(texts.back().find(c.message), std::string::npos) << texts.back();
        }
        if (!c.ok) {
            // Collects what the extraction could have changed: the configuration of the case's
            // layers, and the kind and size of D-code 10.
            const auto kept = [&c] {
                std::vector<LAYER_CFG> layers;
                for (std::size_t layer = 1; layer <= c.layers.size(); ++layer) {
                    layers.push_back(LayerDesc(static_cast<int>(layer)).cfg);
                }
                const DC_SHAPE& shape = *BoardDCodes().GetDCodeShape(10);
                return std::tuple(layers, shape.kind, shape.x);
            };
            const auto before = kept();
            // The option text carries the mode: "Combine=False" goes with quick and "Combine=True"
            // with the full check. Both must lead to the message the direct check gave.
            EXPECT_FALSE(
                ExtractContourNets(job.job(), false, c.quick ? "Combine=False" : "Combine=True"));
            EXPECT_EQ(platform.BoxTexts().back(), texts.back());
            EXPECT_EQ(kept(), before);
        }
    }
}

// A drill layer without flashes or rout paths asks, No by default; Yes goes
// on.
TEST_F(NetlistStackupTest, ADrillLayerWithoutHolesAsks) {
    MakeLayers({{kCpu, 1}, {kDri, 0, true}, {kCpl, 2}});
    platform.boxes.answers.push_back(kv::platform::BoxAnswer::No);
    EXPECT_FALSE(CheckNetlistStackup(false).ok);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_NE(platform.BoxTexts().back().find("The drill layer (L2) contains no holes"),
              std::string::npos);
    // Without this new answer the second call would have none, since the No was used up by the
    // first. A Yes makes the drill layer usable although it has no holes.
    platform.boxes.answers.push_back(kv::platform::BoxAnswer::Yes);
    EXPECT_EQ(CheckNetlistStackup(false).drillLayer, 2);
    EXPECT_TRUE(CheckNetlistStackup(true).ok) << "quick mode does not ask";
}

} // namespace
} // namespace kv
