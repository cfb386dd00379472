#pragma once

#include "../board/board_fixture.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "criteria_expectations.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/services.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/element_walker.hpp"
#include "view/selection/pick_state.hpp"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace kv::view {

// Counts the redraws the selection asks for.
class CountingView : public ViewServices {
public:
    void RedrawViewIfChanged() override { ++redraws; }
    void RedrawView() override { ++redraws; }
    int redraws = 0;
};

// Keeps the macro statements recorded by code.
class StatementRecorder : public FileServices {
public:
    void RecordMacroStatementCode(MacroStatementCode code,
                                  std::span<const MacroArgument> arguments) override {
        codes.push_back(code);
        argumentLists.emplace_back(arguments.begin(), arguments.end());
    }
    std::vector<int> codes;
    std::vector<MacroArguments> argumentLists;
};

// A fresh job with every layer switched on and the whole valid range in the
// view's window; D-codes 10 (round) and 11 (rectangle) defined. Put back
// afterwards with the pick state and the walk state.
class SelectionBoardTest : public BoardTest {
protected:
    SelectionBoardTest() {
        SetViewServices(&redraws);
        SetFileServices(&statements);
        d10 = dcodes().GetOrAddDCodeIndex(10);
        d11 = dcodes().GetOrAddDCodeIndex(11);
        for (int layer = 1; layer <= 255; ++layer) {
            SetLayerFlagBits(layer, true, kLayerVisible);
        }
        TheView().visibleWindow = {-1000000000, -1000000000, 1000000000, 1000000000};
        TheView().viewChanged = false;
        TheWalkState() = WALK_STATE{};
        ResetPickState(ThePickState());
    }
    ~SelectionBoardTest() override {
        SetViewServices(nullptr);
        SetFileServices(nullptr);
        TheView().visibleWindow = savedWindow_;
        TheWalkState() = WALK_STATE{};
        ResetPickState(ThePickState());
    }

    static LAYER_ENTRY& Entry(std::uint32_t bank, int layer) {
        return Board().banks[bank].entries[static_cast<std::size_t>(layer)];
    }
    DBP Pad(int layer, lPOINT p, std::int32_t sublayer = 1, std::uint32_t bank = kUnselectedBank) {
        OpenRegion({bank, layer, sublayer}, kFlash, d10);
        AddFlashElement(p);
        return Board().currentDbp;
    }
    DBP Trace(int layer, lPOINT a, lPOINT b, std::int32_t sublayer = 1) {
        OpenRegion({kUnselectedBank, layer, sublayer}, kStraight, d10);
        AddStraightElement({a, b});
        return Board().currentDbp;
    }
    DBP Square(int layer, lPOINT corner, std::int32_t size) {
        OpenRegion({kUnselectedBank, layer, 1}, kRegionKind, kNoDCode);
        AddRegionElement(NewSquareGroup(corner, size));
        return Board().currentDbp;
    }
    // Elements of the bank, blocks counted as one.
    static std::uint32_t CountIn(std::uint32_t bank) {
        const SET_OF_SMALL_INTS every([](int) { return true; }, 0);
        return CountElementsInLayersUpTo(bank, every, 0xFFFFFFFF);
    }
    // No REGION without records and no SUBLAYER without REGIONs in any bank.
    static bool NoEmptyNodes() { return NoEmptyRegionsOrSublayers(); }

    CountingView redraws;
    StatementRecorder statements;
    std::uint32_t d10 = 0;
    std::uint32_t d11 = 0;

private:
    lRECT savedWindow_ = TheView().visibleWindow;
};

} // namespace kv::view
