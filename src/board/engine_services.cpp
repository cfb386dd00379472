/*
 * Connects the foundation's BoardServices interface to the board's own functions and installs the
 * board's undo, blankout and text-block services. BoardFoundationServices keeps no state and only
 * forwards, so each call works on the board that is current at that moment. InstallEngineServices
 * installs the foundation first and the board after it.
 */
#include "board/engine_services.hpp"

#include "board/edit/work_banks.hpp"
#include "board/elements/text_block_geometry.hpp"
#include "board/layers/blankouts.hpp"
#include "board/layers/layer_reorder.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/layers/paint_scratch.hpp"
#include "board/layers/separate_combine.hpp"
#include "board/store/board_database.hpp"
#include "foundation/services.hpp"

#include <cstdint>
#include <string_view>

namespace kv {

namespace {

class BoardFoundationServices : public BoardServices {
public:
    // The mode is ignored, and the second argument of the board's commit is fixed at false.
    int CommitNewElements(bool refresh, int /*mode*/) override {
        return kv::CommitNewElements(refresh, false);
    }
    void ClearBank(int bank, bool recordUndo) override {
        kv::ClearBank(BankIndex(static_cast<std::uint32_t>(bank)), recordUndo);
    }
    void HandleOutOfMemory(std::string_view message, std::uint32_t size) override {
        ReportOutOfMemory(message, size);
    }
    int ComputeActiveLayerRange() override { return kv::ComputeActiveLayerRange(); }
    void SetViewChanged() override { Board().dataChanged = 1; }
};

} // namespace

void InstallBoardServices() {
    InstallBlankoutMask();
    // Static because only its address is handed over, which must stay valid after this function
    // returns; a second call registers the same object again.
    static BoardFoundationServices services;
    SetBoardServices(&services);
    InstallPaintScratchUndo();
    InstallSeparateCombineUndo();
    InstallLayerReorderUndo();
    InstallTextBlockBuilder();
}

void InstallEngineServices() {
    InstallFoundationServices();
    InstallBoardServices();
}

} // namespace kv
