/*
 * Changes layer flags and layer order for the list's actions. Flag changes that may touch several
 * layers run through SetFlagWhere, which reports whether a layer holding data was altered;
 * AfterFlagChange turns such an answer into a redraw and a bar refresh. ApplyLayerDoubleClick and
 * SetBoardLayerFlag only return the answer and refresh nothing themselves, whereas the toggles,
 * the flip and the switch do both.
 */
#include "app/frame/layers_list_actions.hpp"

#include "app/document/job_change.hpp"
#include "board/edit/undo.hpp"
#include "board/layers/layer_reorder.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"

#include <algorithm>
#include <optional>

namespace kv {

namespace {

constexpr int kLastListLayer = 255;

bool HasBit(int layer, std::uint8_t bit) {
    return (LayerDesc(layer).cfg.state & bit) != 0;
}

// Sets the bit of the layers the test picks; true when a changed layer holds
// data.
template <typename Pick>
bool SetFlagWhere(std::uint8_t bit, Pick pick) {
    bool changedData = false;
    for (int layer = 1; layer <= kLastListLayer; ++layer) {
        // No value means leave the layer alone. A layer already in the wanted state is skipped
        // too, so it can't cause a redraw.
        const std::optional<bool> on = pick(layer);
        if (!on || HasBit(layer, bit) == *on) {
            continue;
        }
        SetLayerFlagBits(layer, *on, bit);
        changedData = changedData || LayerHasData(layer);
    }
    return changedData;
}

void AfterFlagChange(bool changedData) {
    if (changedData) {
        Board().dataChanged = 1;
        RedrawViewIfChanged();
    }
    RefreshLayerBars();
}

} // namespace

bool ApplyLayerDoubleClick(int previous, int clicked, unsigned modifiers) {
    const int first = std::min(previous, clicked);
    const int last = std::max(previous, clicked);
    const bool shift = (modifiers & kLayerClickShift) != 0;
    const bool ctrl = (modifiers & kLayerClickCtrl) != 0;
    // With previous 6 and clicked 3 the range is 3 to 6. Both keys give the layers outside it
    // false, which hides them; a single key gives them no value.
    return SetFlagWhere(kLayerVisible, [&](int layer) -> std::optional<bool> {
        const bool inRange = layer >= first && layer <= last;
        if (shift && ctrl) {
            return inRange;
        }
        if (shift || ctrl) {
            // Exactly one key is down here, so shift is itself the new value: true for Shift,
            // false for Ctrl.
            return inRange ? std::optional<bool>(shift) : std::nullopt;
        }
        return layer == clicked ? std::optional<bool>(!HasBit(layer, kLayerVisible)) : std::nullopt;
    });
}

bool SetBoardLayerFlag(int layer, std::uint8_t bit, bool on) {
    const std::uint8_t boardLayer = LayerDesc(layer).cfg.bnum;
    return SetFlagWhere(bit, [&](int other) -> std::optional<bool> {
        return LayerDesc(other).cfg.bnum == boardLayer ? std::optional<bool>(on) : std::nullopt;
    });
}

void ToggleLayerShown(int layer) {
    ToggleLayerFlag(layer, kLayerVisible);
}

void ToggleLayerFlag(int layer, std::uint8_t bit) {
    SetLayerFlagBits(layer, !HasBit(layer, bit), bit);
    AfterFlagChange(LayerHasData(layer));
}

void FlipBoardLayerFlag(int layer, std::uint8_t bit) {
    // The new value is read from this one layer before anything changes, so layers with mixed bits
    // end up alike.
    AfterFlagChange(SetBoardLayerFlag(layer, bit, !HasBit(layer, bit)));
}

void SwitchBoardLayer(int layer, bool on) {
    AfterFlagChange(SetBoardLayerFlag(layer, kLayerVisible, on));
}

bool IsPointlessLayerDrop(int source, int target) {
    // For source 4 and target 5 the move would work out position 4 again; MoveDroppedLayer doesn't
    // test for this itself.
    return target == source || target == source + 1;
}

void MoveDroppedLayer(int source, int target) {
    // Taking the layer out moves the later ones down by one: 2 dropped on 5 lands at 4, but 5
    // dropped on 2 lands at 2.
    const int to = target > source ? target - 1 : target;
    {
        const CBusyScope busy(1);
        const EditStepScope step;
        // Recorded before the move and with the final position, inside the same edit step; the
        // block ends that step before the refreshes.
        RecordUndoData(kLayerReorderUndoKind, UndoLayerPair{source, to});
        MoveLayerEntryTo(to, source);
    }
    Board().dataChanged = 1;
    RefreshLayerBars();
    StatusMessage("L%d -> L%d", source, to);
    MarkJobModified();
    RedrawViewIfChanged();
}

} // namespace kv
