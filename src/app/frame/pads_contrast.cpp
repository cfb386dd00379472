/*
 * Switches pads contrast on and off and looks for layers that forbid it. TogglePadsContrast
 * searches both banks completely before switching on; AdvancePadsContrastScan goes on checking
 * while the option is on, one cursor step per call. Both apply the rule in BlocksPadsContrast, and
 * contrastOverPaintScratch disables both checks. The cursor belongs to the caller and has to be
 * kept between steps.
 */
#include "app/frame/pads_contrast.hpp"

#include "app/document/job_change.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "view/colours/render_colours.hpp"

#include <cstddef>

namespace kv {

namespace {

constexpr int kHighestLayerNumber = 255;

bool BlocksPadsContrast(const BOARD_DATABASE& board, const LAYER_ENTRY& entry,
                        const SUBLAYER& level) {
    const int layer = static_cast<int>(entry.layer);
    const std::uint8_t state = LayerDesc(layer).cfg.state;
    // Only even level numbers can block: 2 may, 3 doesn't. The flash count is looked up by layer,
    // not by level.
    return (level.number & 1) == 0 && IsBankShown(entry.bank->number) &&
           (state & kLayerVisible) != 0 && (state & kLayerScratch) == 0 &&
           board.layerKindCounts[static_cast<std::size_t>(layer)][kFlash] != 0;
}

SUBLAYER* LevelAt(const LAYER_ENTRY& entry, int position) {
    SUBLAYER* level = entry.first;
    // Position 0 is the first level; a position past the end gives null, which the scan takes as
    // the end of the layer.
    for (int i = 0; level != nullptr && i < position; ++i) {
        level = level->next;
    }
    return level;
}

void SwitchContrast(bool on) {
    view::RenderSettings().padTraceContrast = on;
    RedrawView();
}

} // namespace

int PadsContrastBlockingLayer(Job& job) {
    CurrentJobScope scope(job);
    const BOARD_DATABASE& board = job.board;
    // Layers form the outer loop, so layer 3 in the selected bank is reported before layer 5 in
    // the unselected one.
    for (int layer = 1; layer <= kHighestLayerNumber; ++layer) {
        for (const ELEMENT_BANK& bank : board.banks) {
            const LAYER_ENTRY& entry = bank.entries[static_cast<std::size_t>(layer)];
            for (const SUBLAYER* level = entry.first; level != nullptr; level = level->next) {
                if (BlocksPadsContrast(board, entry, *level)) {
                    return layer;
                }
            }
        }
    }
    return 0;
}

bool TogglePadsContrast(Job& job) {
    const view::RENDER_SETTINGS& settings = view::RenderSettings();
    if (settings.padTraceContrast) {
        SwitchContrast(false);
        return false;
    }
    if (!settings.contrastOverPaintScratch) {
        if (const int layer = PadsContrastBlockingLayer(job); layer != 0) {
            // The option is still off at this point, so false is also the state it keeps.
            AskWarning(kWarnPadsContrastScratch, kInformOnly, layer);
            return false;
        }
    }
    SwitchContrast(true);
    return true;
}

bool AdvancePadsContrastScan(Job& job, PADS_CONTRAST_SCAN& scan) {
    const view::RENDER_SETTINGS& settings = view::RenderSettings();
    if (!settings.padTraceContrast || settings.contrastOverPaintScratch) {
        return false;
    }
    BOARD_DATABASE& board = job.board;
    if (board.banks[kUnselectedBank].highestUsedLayer == 0 &&
        board.banks[kSelectedBank].highestUsedLayer == 0) {
        scan.roundDone = true;
        return false;
    }
    CurrentJobScope current(job);
    const ELEMENT_BANK* bank = &board.banks[scan.bank];
    // A fresh cursor stands at -1, so its first step looks at level 0.
    ++scan.level;
    if (LevelAt(bank->entries[static_cast<std::size_t>(scan.layer)], scan.level) == nullptr) {
        // On a layer with two levels, position 2 is null and the cursor goes to level 0 of the
        // next layer, which is examined in this same step.
        scan.level = 0;
        if (++scan.layer > bank->highestUsedLayer) {
            scan.layer = 1;
            scan.bank = scan.bank == kUnselectedBank ? kSelectedBank : kUnselectedBank;
            // Moving to the selected bank clears this; only the return to the unselected one
            // completes the round.
            scan.roundDone = scan.bank == kUnselectedBank;
            bank = &board.banks[scan.bank];
        }
    }
    const LAYER_ENTRY& entry = bank->entries[static_cast<std::size_t>(scan.layer)];
    const SUBLAYER* level = LevelAt(entry, scan.level);
    // An empty layer has a null level here and simply uses up a step. Levels of the selected bank
    // are walked but never switch the option off.
    if (scan.bank != kUnselectedBank || level == nullptr ||
        !BlocksPadsContrast(board, entry, *level)) {
        return false;
    }
    SwitchContrast(false);
    StatusMessage("Switched off pads contrasts, because of layer %d", scan.layer);
    return true;
}

} // namespace kv
