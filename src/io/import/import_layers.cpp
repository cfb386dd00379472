/*
 * Picks the layer an import writes to and keeps its description in step with the run's current
 * entry. AdvanceImportLayerIfUsed runs the whole sequence: step on from an occupied layer, save
 * the layer's description in the entry, prepare the layer, then settle its type and board number.
 * The calls share ImportContext, whose importLayer and firstFileMarker carry the state from one to
 * the next.
 */
#include "io/import/import_layers.hpp"

#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "io/import/import_context.hpp"

#include <algorithm>
#include <string>

namespace kv {

namespace {

constexpr int kLastLayer = 255;
constexpr std::uint8_t kDefaultDrillType = 2;
// The colour of a legacy ODB++ board-outline layer.
constexpr int kOutlineColor = 7;

void MakeImportLayer(int layer) {
    IMPORT_CONTEXT& context = ImportContext();
    SetCurrentLayer(layer);
    context.importLayer = layer;
    context.sublayerLevel = kNoImportSublayer;
}

// A display name comes first, cut to its file part; the file name stays as stored unless
// kImportNameByFileOnly is set.
std::string NameForNewLayer() {
    const IMPORT_CONTEXT& context = ImportContext();
    if (!context.displayName.empty()) {
        return std::string(GetFileNamePart(context.displayName));
    }
    if ((context.format.flags & kImportNameByFileOnly) != 0) {
        return std::string(GetFileNamePart(context.file.fileName));
    }
    return context.file.fileName;
}

} // namespace

bool PrepareImportLayer() {
    IMPORT_CONTEXT& context = ImportContext();
    MakeImportLayer(CurrentLayer());
    const int layer = context.importLayer;
    SetLayerFlagBits(layer, true, kLayerVisible);
    // Set before the data check, so an occupied layer the user accepts also counts as prepared and
    // CurrentImportTargetLayer stays on it.
    context.firstFileMarker = kLayerPrepared;
    if (LayerHasData(layer)) {
        if (!AskWarning(kWarnLayerHasData, kAskYesDefault, layer)) {
            throw QXT_EXCEPTION(std::string());
        }
        return false;
    }
    const IMPORT_FILE* entry = CurrentImportEntry();
    const std::string name = NameForNewLayer();
    // A target layer keeps its name, which MakeImportFileFromLayer uses to build the entry's path.
    if ((entry == nullptr || entry->targetLayer == 0) && !name.empty()) {
        SetLayerName(LayerDesc(layer), name.c_str());
    }
    context.filledLayers.Set(layer, true);
    return true;
}

void RememberLayerDescription(IMPORT_FILE& entry, int layer) {
    const LYDESC& desc = LayerDesc(layer);
    entry.layerReadInto = layer;
    entry.savedName = desc.name;
    entry.savedColor = desc.color;
    entry.savedFlags = desc.cfg.state;
    entry.savedBoardLayer = desc.cfg.bnum;
    entry.savedType = desc.cfg.type;
}

bool AdvanceImportLayerIfUsed() {
    IMPORT_CONTEXT& context = ImportContext();
    if (LayerHasData(context.importLayer)) {
        // One step only: with data on layers 5 and 6, an import on 5 moves to 6 and
        // PrepareImportLayer asks there.
        if (!SetImportLayer(context.importLayer + 1)) {
            return false;
        }
    }
    IMPORT_FILE* entry = CurrentImportEntry();
    // Saved once per layer, and before PrepareImportLayer, which may rename the layer and makes it
    // visible.
    if (entry != nullptr && entry->layerReadInto != context.importLayer) {
        RememberLayerDescription(*entry, context.importLayer);
    }
    // An occupied layer gives false here and so keeps its own type and board number.
    if (PrepareImportLayer() && entry != nullptr) {
        ApplyEntryLayerDescription(*entry);
    }
    Board().currentDbp = DBP{nullptr, nullptr};
    return true;
}

void ApplyEntryLayerDescription(IMPORT_FILE& entry) {
    const int layer = ImportContext().importLayer;
    LYDESC& desc = LayerDesc(layer);
    // Without a target the entry takes the layer's number; with one, or for ODB++, the layer takes
    // the entry's.
    if (entry.targetLayer == 0 && entry.kind != ImportKind::kOdb) {
        entry.boardLayer = desc.cfg.bnum;
    } else {
        desc.cfg.bnum = entry.boardLayer;
    }
    if (entry.layerType != kUnknownLayerType) {
        SetLayerType(layer, entry.layerType);
        if (entry.kind == ImportKind::kOdb && entry.layerType == kBoardOutlineLayerType) {
            SetLayerColor(desc, kOutlineColor);
        }
    }
}

bool SetImportLayer(int layer) {
    if (!IsValidLayerNumber(layer)) {
        return false;
    }
    MakeImportLayer(layer);
    return true;
}

int CurrentImportTargetLayer() {
    const IMPORT_CONTEXT& context = ImportContext();
    // Any marker but kLayerPrepared moves up from an occupied layer: 5 gives 6, while 255 stays
    // 255.
    const bool next =
        context.firstFileMarker != kLayerPrepared && LayerHasData(context.importLayer);
    return std::min(kLastLayer, context.importLayer + (next ? 1 : 0));
}

void RequestNewImportLayer() {
    IMPORT_CONTEXT& context = ImportContext();
    context.firstFileMarker = kNextRegionOnNewLayer;
    context.pendingLayerName.clear();
}

bool SetDrillLayerTypeIfNot(int layer) {
    if (IsDrillLayerType(LayerDesc(layer).cfg.type)) {
        return true;
    }
    SetLayerType(layer, kDefaultDrillType);
    return false;
}

bool HasTwoLayersWithData() {
    const BOARD_DATABASE& board = Board();
    const int highest = HighestUsedLayer();
    int withData = 0;
    for (int layer = 1; layer <= highest && withData < 2; ++layer) {
        const auto at = static_cast<std::size_t>(layer);
        // A layer with elements in both banks still counts once.
        if (board.banks[kUnselectedBank].entries[at].count != 0 ||
            board.banks[kSelectedBank].entries[at].count != 0) {
            ++withData;
        }
    }
    return withData >= 2;
}

void InitLayerMap(IMPORT_LAYER_MAP& map) {
    for (std::size_t i = 0; i < map.size(); ++i) {
        map[i] = static_cast<std::uint8_t>(i);
    }
}

void OffsetLayerMap(IMPORT_LAYER_MAP& map, int n) {
    for (std::uint8_t& entry : map) {
        // Clamped as int before narrowing: 250 + 10 gives 255, not a wrapped 4, and 3 - 5 gives 0.
        // A clamped entry can't be shifted back.
        entry = static_cast<std::uint8_t>(std::clamp(entry + n, 0, kLastLayer));
    }
}

} // namespace kv
