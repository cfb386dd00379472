/*
 * Switches the visible bit of many layers at once and counts how many really changed. The
 * operations share SetVisible for the bit itself; the two that go through the whole table finish
 * with ShowVisibilityChange when the count is not zero, while SwitchLayersOn flags the view and
 * leaves redrawing to its caller.
 */
#include "layers/table/layer_visibility_ops.hpp"

#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/flags.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "foundation/text/keywords.hpp"
#include "layers/table/layer_table_services.hpp"

#include <array>
#include <cstddef>
#include <utility>

namespace kv {

namespace {

// Answers whether the bit changed, which the callers add up.
bool SetVisible(int layer, bool on) {
    return SetFlag(WritableLayerDesc(layer).cfg.state, kLayerVisible, on);
}

bool IsVisible(int layer) {
    return (LayerDesc(layer).cfg.state & kLayerVisible) != 0;
}

bool HasNoBoardLayer(int layer) {
    return LayerDesc(layer).cfg.bnum == 0;
}

// What a change of the shown layers ends with.
void ShowVisibilityChange(bool notify) {
    BoardService().SetViewChanged();
    ViewService().RedrawView();
    if (notify) {
        LayerTableService().NotifyViewLayersShown();
    }
    ClearStatusText();
}

} // namespace

int SetAllLayersVisible(AllVisibleMode mode) {
    // The statement is recorded before the loop, so it is written even when no layer changes.
    FileService().RecordMacroStatementCode(kMacroAllLayersVis, {static_cast<int>(mode)});
    int changed = 0;
    for (int layer = 1; layer <= 255; ++layer) {
        // Toggle inverts each layer by itself, so a mixed table stays mixed.
        const bool on =
            mode == AllVisibleMode::Toggle ? !IsVisible(layer) : mode == AllVisibleMode::On;
        changed += SetVisible(layer, on) ? 1 : 0;
    }
    if (changed != 0) {
        ShowVisibilityChange(true);
    }
    // The bar and rows are refreshed even when the count is 0.
    LayerTableService().RefreshLayersBar();
    LayerTableService().RefreshAllLayerRows();
    return changed;
}

std::optional<AllVisibleMode> ParseAllLayersVisKeyword(std::string_view keyword) {
    static constexpr std::array<std::pair<std::string_view, AllVisibleMode>, 3> kModes{{
        {"Toggle", AllVisibleMode::Toggle},
        {"Off", AllVisibleMode::Off},
        {"On", AllVisibleMode::On},
    }};
    // The first match wins, so a keyword that fits two words takes the earlier entry; the table's
    // order matters.
    for (const auto& [word, mode] : kModes) {
        if (IsPrefixNoCase(keyword, word)) {
            return mode;
        }
    }
    return std::nullopt;
}

void AutomationAllLayersVis(std::string_view keyword) {
    // An unknown keyword is ignored.
    if (const std::optional<AllVisibleMode> mode = ParseAllLayersVisKeyword(keyword)) {
        SetAllLayersVisible(*mode);
    }
}

int ShowOnlyLayers(const SET_OF_SMALL_INTS& layers, bool keepUnnumbered, bool notify) {
    // Indexed directly by layer number, so the set may hold 0 to 255; slot 0 exists but the loop
    // below starts at 1.
    std::array<bool, 256> inSet{};
    layers.ForEach([&inSet](int layer) { inSet[static_cast<std::size_t>(layer)] = true; });
    int changed = 0;
    for (int layer = 1; layer <= 255; ++layer) {
        // Layers outside the set are switched off, except those with board number 0 when
        // keepUnnumbered is true.
        const bool on =
            inSet[static_cast<std::size_t>(layer)] || (keepUnnumbered && HasNoBoardLayer(layer));
        changed += SetVisible(layer, on) ? 1 : 0;
    }
    if (changed != 0) {
        ShowVisibilityChange(notify);
    }
    return changed;
}

int SwitchLayersOn(const SET_OF_SMALL_INTS& layers, bool on, bool alsoUnnumbered, bool notify) {
    int changed = 0;
    layers.ForEach([&](int layer) {
        // Only members of the set are touched; those with board number 0 are passed over unless
        // alsoUnnumbered is true.
        if (layer >= 1 && (alsoUnnumbered || !HasNoBoardLayer(layer))) {
            changed += SetVisible(layer, on) ? 1 : 0;
        }
    });
    // Done even when the count is 0, unlike in ShowOnlyLayers.
    BoardService().SetViewChanged();
    if (notify) {
        LayerTableService().NotifyViewLayersShown();
    }
    return changed;
}

} // namespace kv
