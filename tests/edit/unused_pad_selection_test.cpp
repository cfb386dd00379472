#include "../board/command_board.hpp"
#include "edit/pads/unused_pad_selection.hpp"
#include "recorded_statements.hpp"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

// The selected flashes of the layers 1..8 as "layer:x,y", sorted.
std::vector<std::string> SelectedPads() {
    std::vector<std::string> pads;
    for (int layer = 1; layer <= 8; ++layer) {
        const LAYER_ENTRY& entry =
            Board().banks[kSelectedBank].entries[static_cast<std::size_t>(layer)];
        for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                for (const ELEMENT_RECORD* r = region->kind == kFlash ? region->records : nullptr;
                     r != nullptr; r = r->next) {
                    const lPOINT p = static_cast<const FLASH_RECORD*>(r)->point;
                    pads.push_back(FormatString("%d:%d,%d", layer, p.x, p.y));
                }
            }
        }
    }
    std::sort(pads.begin(), pads.end());
    return pads;
}

class UnusedPadSelectionTest : public CommandBoardTest {
protected:
    // Layers 1 and 2 form board layer 1; layer 3 is board layer 3.
    UnusedPadSelectionTest() {
        for (int layer = 1; layer <= 8; ++layer) {
            WritableLayerDesc(layer).cfg.bnum = static_cast<std::uint8_t>(layer == 2 ? 1 : layer);
        }
        d11 = RoundDCode(11, 20);
    }

    void Trace(const POSITION& position, END_PTS segment) const {
        OpenRegion(position, kStraight, d11);
        AddStraightElement(segment);
    }

    // Selected D10 pads (100 wide) on layer 1: at 0 a selected trace of
    // layer 1 ends; at 1000 a selected trace of layer 2 (same board layer)
    // touches; at 2000 only an unselected trace touches; 3000 is alone;
    // 4000 and 4050 overlap each other and nothing else; at 5000 a selected
    // polygon covers the pad's edge. Layer 3 holds a selected pad alone.
    void Place() {
        const POSITION selected{kSelectedBank, 1, 1};
        for (const std::int32_t x : {0, 1000, 2000, 3000, 4000, 4050, 5000}) {
            Pad(selected, {x, 0}, d10);
        }
        Trace(selected, {{-500, 0}, {0, 0}});
        Trace({kSelectedBank, 2, 1}, {{1000, 40}, {1000, 500}});
        Trace({kUnselectedBank, 1, 1}, {{2000, 0}, {2000, 500}});
        Square(selected, {5040, -10}, 100);
        Pad({kSelectedBank, 3, 1}, {0, 0}, d10);
        ComputeActiveLayerRange();
    }

    std::uint32_t d11 = 0;
};

TEST_F(UnusedPadSelectionTest, PadsOfIslandsWithoutTracesBecomeTheSelection) {
    RecordedMacroStatements statements;
    SetFileServices(&statements);
    Place();
    EXPECT_EQ(SelectUnusedPads(), 5);
    SetFileServices(nullptr);
    EXPECT_EQ(SelectedPads(),
              (std::vector<std::string>{"1:2000,0", "1:3000,0", "1:4000,0", "1:4050,0", "3:0,0"}));
    EXPECT_EQ(platform.StatusText(), "5 unused pads selected");
    // The traces and the polygon are deselected with the used pads.
    EXPECT_EQ(Board().banks[kSelectedBank].entries[2].first, nullptr);
    ASSERT_EQ(statements.statements.size(), 1U);
    EXPECT_EQ(statements.statements[0].code, kMacroSelectUnusedPads);
}

TEST_F(UnusedPadSelectionTest, PadsOfASwitchedOffBoardLayerEndDeselected) {
    Place();
    SetLayerFlags(3, 0, kLayerVisible);
    EXPECT_EQ(SelectUnusedPads(), 4);
    EXPECT_EQ(SelectedPads(),
              (std::vector<std::string>{"1:2000,0", "1:3000,0", "1:4000,0", "1:4050,0"}));
}

TEST_F(UnusedPadSelectionTest, NoPadsOrNoUnusedPadsSayWhy) {
    struct Case {
        const char* name;
        std::function<void()> place;
        const char* status;
    };
    const std::vector<Case> cases = {
        {"no pads",
         [this] {
             Trace({kSelectedBank, 1, 1}, {{0, 0}, {500, 0}});
         },
         "There are no pads in the selection!"},
        {"every pad used",
         [this] {
             Pad({kSelectedBank, 1, 1}, {0, 0}, d10);
             Trace({kSelectedBank, 1, 1}, {{0, 0}, {500, 0}});
         },
         "There are no unused pads in selection"},
        // A pad of a negative layer makes its island more than plain pads.
        {"negative pad",
         [this] {
             Pad({kSelectedBank, 1, 1}, {0, 0}, d10);
             Pad({kSelectedBank, 2, 1}, {50, 0}, d10);
             SetLayerFlags(2, kLayerNegative, 0);
         },
         "There are no unused pads in selection"},
    };
    for (const Case& c : cases) {
        ClearAllBanks();
        SetLayerFlags(2, 0, kLayerNegative);
        c.place();
        ComputeActiveLayerRange();
        EXPECT_EQ(SelectUnusedPads(), 0) << c.name;
        EXPECT_EQ(platform.StatusText(), c.status) << c.name;
        for (int layer = 1; layer <= 2; ++layer) {
            EXPECT_EQ(Board().banks[kSelectedBank].entries[static_cast<std::size_t>(layer)].first,
                      nullptr)
                << c.name;
        }
    }
}

} // namespace

} // namespace kv
