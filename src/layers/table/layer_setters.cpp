/*
 * Changes single layer attributes: name, type, board-layer number, colour and flags. Each setter
 * first compares with the present value and returns without any effect when it is equal, so macros
 * and the modified mark reflect real changes. After a change it updates the descriptor, notifies
 * the job and view services as far as the attribute needs it, and records a macro statement, which
 * the number and colour setters leave out when record is false.
 */
#include "layers/table/layer_setters.hpp"

#include "board/layers/paint_scratch.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/flags.hpp"
#include "foundation/services.hpp"
#include "layers/table/layer_table_services.hpp"

#include <string>

namespace kv {

namespace {

// The layer's lowest level becomes a paint level; the image stays.
void NormaliseIfStartsWithScratch(int layer) {
    if (StartsWithScratch(layer)) {
        ToggleScratchFlag(layer);
    }
}

// Any bit other than the three listed is recorded as a fill change.
MacroStatementCode FlagStatement(std::uint8_t bit) {
    switch (bit) {
    case kLayerVisible:
        return kMacroLayerVisible;
    case kLayerNegative:
        return kMacroLayerNegative;
    case kLayerScratch:
        return kMacroLayerScratch;
    default:
        return kMacroLayerFill;
    }
}

// Copies what a scratch layer shares with the paint layer it cuts.
void TakeAttributesOfLayerBelow(int layer) {
    // Reads layer - 1, so the layer must be 2 or higher; SetLayersFlag checks that.
    const LYDESC& below = LayerDesc(layer - 1);
    LYDESC& desc = WritableLayerDesc(layer);
    desc.color = below.color;
    desc.cfg.bnum = below.cfg.bnum;
}

} // namespace

bool SetLayerNameIfChanged(int layer, std::string_view text) {
    if (LayerDesc(layer).name == text) {
        return false;
    }
    // The copy supplies the terminating zero that a string_view need not have, and stays valid if
    // text points into the old name.
    SetLayerName(WritableLayerDesc(layer), std::string(text).c_str());
    LayerTableService().MarkJobModified();
    LayerTableService().RefreshLayerRow(layer);
    LayerTableService().RefreshLayersBar();
    FileService().RecordMacroStatementCode(kMacroLayerName, {layer});
    return true;
}

bool SetLayerTypeRecorded(int layer, std::uint8_t type) {
    if (LayerDesc(layer).cfg.type == type) {
        return false;
    }
    SetLayerType(layer, type);
    LayerTableService().JobDataChanged();
    LayerTableService().RefreshLayerRow(layer);
    LayerTableService().RefreshLayersBar();
    FileService().RecordMacroStatementCode(kMacroLayerType, {layer});
    return true;
}

bool SetLayerBoardNumber(int layer, int number, bool record) {
    if (LayerDesc(layer).cfg.bnum == number) {
        return false;
    }
    // Stored in one byte, so number has to lie in 0..255.
    WritableLayerDesc(layer).cfg.bnum = static_cast<std::uint8_t>(number);
    // The layer now joins the board layer of the one below it, for example layer 5 given number 3
    // while layer 4 has 3. If it starts with scratch, that is toggled, and its negative flag is
    // then made equal to the one below.
    if (layer > 1 && LayerDesc(layer - 1).cfg.bnum == number && StartsWithScratch(layer)) {
        ToggleScratchFlag(layer);
        SetLayerFlagBits(layer, (LayerDesc(layer - 1).cfg.state & kLayerNegative) != 0,
                         kLayerNegative);
    }
    BoardService().SetViewChanged();
    LayerTableService().JobDataChanged();
    LayerTableService().RefreshLayerRow(layer);
    // With record false the layers bar is not refreshed here either.
    if (record) {
        LayerTableService().RefreshLayersBar();
        FileService().RecordMacroStatementCode(kMacroLayerBoardNum, {layer});
    }
    return true;
}

bool SetLayerColorRecorded(int layer, int index, bool record) {
    // Colours run from 1 to 15 and wrap at the ends: 0 or less gives 15, 16 or more gives 1.
    const int color = index <= 0 ? 15 : (index > 15 ? 1 : index);
    if (LayerDesc(layer).color == color) {
        return false;
    }
    WritableLayerDesc(layer).color = static_cast<std::uint8_t>(color);
    if (IsLayerShown(layer)) {
        BoardService().SetViewChanged();
    }
    LayerTableService().MarkJobModified();
    LayerTableService().RefreshLayerRow(layer);
    if (record) {
        LayerTableService().RefreshLayersBar();
        FileService().RecordMacroStatementCode(kMacroLayerColor, {layer});
    }
    return true;
}

int SetLayersFlag(const SET_OF_SMALL_INTS& layers, bool value, std::uint8_t bit,
                  bool fromAutomation) {
    int changed = 0;
    layers.ForEach([&](int layer) {
        // SetFlag tells whether the bit really changed, so layers already in the wanted state are
        // neither counted nor recorded.
        if (layer < 1 || !SetFlag(WritableLayerDesc(layer).cfg.state, bit, value)) {
            return;
        }
        ++changed;
        FileService().RecordMacroStatementCode(FlagStatement(bit), {layer});
        if (bit != kLayerFill && LayerHasData(layer)) {
            BoardService().SetViewChanged();
        }
        if (bit == kLayerScratch && value) {
            // A script's scratch layer keeps its own colour and board number. Otherwise they come
            // from the layer below, provided that one holds data.
            if (!fromAutomation && layer >= 2 && LayerHasData(layer - 1)) {
                TakeAttributesOfLayerBelow(layer);
            }
            NormaliseIfStartsWithScratch(layer);
        }
        LayerTableService().RefreshLayerRow(layer);
    });
    if (changed == 0) {
        return 0;
    }
    // Negative and scratch go through JobDataChanged, the other flags just mark the job as
    // modified.
    if (bit == kLayerNegative || bit == kLayerScratch) {
        LayerTableService().JobDataChanged();
    } else {
        LayerTableService().MarkJobModified();
    }
    // For other callers the layers bar and the redraw are left to them.
    if (fromAutomation) {
        LayerTableService().RefreshLayersBar();
        ViewService().RedrawView();
    }
    return changed;
}

} // namespace kv
