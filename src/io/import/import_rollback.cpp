/*
 * Undoes an import that doesn't finish. The constructor notes the package count, block depth and
 * D-code numbers, and WillWrite backs up each layer before it changes. Unless committed_ is set,
 * the destructor takes away what was added since and restores those layers.
 */
#include "io/import/import_rollback.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_backup.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/containers/small_int_set.hpp"

#include <algorithm>
#include <vector>

namespace kv {

IMPORT_ROLLBACK::IMPORT_ROLLBACK()
    : packageCount_(QXT::JobPackages().Count()), blockLevels_(Board().blockStack.size()) {
    const DCODE_TABLE& table = BoardDCodes();
    for (const DCODE_INDEX_ENTRY& entry :
         table.Index().first(static_cast<std::size_t>(table.Count()))) {
        dcodes_.insert(entry.number);
    }
}

IMPORT_ROLLBACK::~IMPORT_ROLLBACK() {
    if (!committed_) {
        RollBack();
    }
}

void IMPORT_ROLLBACK::WillWrite(int layer) {
    // Only the first call for a layer saves it; a later backup would hold imported data. The call
    // must come before the first write.
    if (layers_.contains(layer)) {
        return;
    }
    SET_OF_SMALL_INTS set;
    set.Set(layer, true);
    layers_.emplace(layer, LAYER_STATE{LayerDesc(layer), std::make_unique<LayerBackup>(set)});
}

void IMPORT_ROLLBACK::RollBack() noexcept {
    BOARD_DATABASE& board = Board();
    board.currentDbp.region = nullptr;
    SetTallyTarget(nullptr);
    // Levels opened since the start are popped; those already there stay.
    while (board.blockStack.size() > blockLevels_) {
        PopBlockLevel();
    }
    for (const std::string& name : netNames_) {
        NetNames().Remove(name);
    }
    QXT::PackageList& packages = QXT::JobPackages();
    if (packages.Count() > packageCount_) {
        std::vector<bool> keep(static_cast<std::size_t>(packages.Count()), false);
        // With 3 packages before and 5 now, the first three are kept and the last two go.
        std::fill_n(keep.begin(), packageCount_, true);
        std::vector<std::int32_t> newIndex;
        packages.KeepOnly(keep, newIndex);
    }
    for (auto& [layer, state] : layers_) {
        state.elements->Restore();
        // Written after Restore, so the saved description is what the layer ends up with.
        WritableLayerDesc(layer) = state.description;
    }
    DCODE_TABLE& table = BoardDCodes();
    // The new numbers are collected first, because deleting a record changes the index being
    // walked.
    std::vector<std::int32_t> added;
    for (const DCODE_INDEX_ENTRY& entry :
         table.Index().first(static_cast<std::size_t>(table.Count()))) {
        if (!dcodes_.contains(entry.number)) {
            added.push_back(entry.number);
        }
    }
    for (const std::int32_t number : added) {
        if (DIX_DESC* record = table.FindDCode(number)) {
            table.DeleteDCodeRecord(*record);
        }
    }
}

} // namespace kv
