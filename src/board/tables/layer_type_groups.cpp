/*
 * Classifies layers by the numeric type in their descriptors and finds layers by type, side or
 * drill span. The finders give layer 0 for no match, and those that take a side add it to the
 * first type of a pair. The via searches also read a span of board layers from the layer's name
 * and fall back on type or board number when it holds none.
 */
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_layer_order.hpp"
#include "foundation/layer_types.hpp"

namespace kv {

namespace {

int TypeOf(int layer) {
    return LayerDesc(layer).cfg.type;
}

bool IsInnerType(int type) {
    return IsTypeInGroupOfFive(13, type) || IsTypeInGroupOfFive(23, type) ||
           (type >= 36 && type <= 134);
}

int FindShownLayerOfType(int type) {
    return FindLayerOfTypeRange(type, type);
}

// A span counts only when it starts at 0 or above and does not run backwards; the callers treat
// anything else as a name without a span.
bool HasDrillSpan(const DrillSpan& span) {
    return span.from >= 0 && span.from <= span.to;
}

} // namespace

bool IsPlatedDrillOrPadLayer(int layer) {
    const int type = TypeOf(layer);
    return type == 1 || type == 2 || type == 135;
}

bool IsNonPlatedDrillLayer(int layer) {
    return TypeOf(layer) == 136;
}

bool IsPlatedHoleLayer(int layer) {
    const int type = TypeOf(layer);
    return type == 2 || type == 3 || type == 135 || type == 137;
}

bool IsDrillOrRoutLayer(int layer) {
    const int type = TypeOf(layer);
    return (type >= 2 && type <= 4) || (type >= 135 && type <= 143);
}

bool IsOuterCopperLayer(int layer) {
    const int type = TypeOf(layer);
    return type == 5 || type == 6;
}

bool IsOuterOrSignalLayer(int layer) {
    return TypeOf(layer) == 0 || IsOuterCopperLayer(layer);
}

bool IsInnerLayerType(int layer) {
    return IsInnerType(TypeOf(layer));
}

bool IsConductiveLayer(int layer) {
    const int type = TypeOf(layer);
    return IsCopperLayerType(type) || (type >= 1 && type <= 4) || type == 135 || type == 137 ||
           type == 138;
}

bool IsSoldermaskLayer(int layer) {
    const int type = TypeOf(layer);
    return type == 9 || type == 10;
}

bool IsSilkscreenLayer(int layer) {
    const int type = TypeOf(layer);
    return type == 7 || type == 8;
}

// Not a pure test: a soldermask layer also has its negative flag set to false before it is
// accepted, while silkscreen layers pass unchanged.
bool AcceptSilkOrMaskLayer(int layer) {
    if (IsSoldermaskLayer(layer)) {
        SetLayerFlagBits(layer, false, kLayerNegative);
        return true;
    }
    return IsSilkscreenLayer(layer);
}

// The walk's board layer wins while it is positive and not the past-the-end mark; otherwise the
// view's current board layer is used.
int WorkBoardLayer() {
    const int walked = CurrentBoardLayer();
    return walked > 0 && walked != kPastLastBoardLayer ? walked
                                                       : BoardViewService().CurrentBoardLayer();
}

bool IsLayerOnCurrentBoardLayer(int layer) {
    return LayerDesc(layer).cfg.bnum == WorkBoardLayer();
}

bool IsVisibleOnCurrentBoardLayer(int layer) {
    return IsLayerOnCurrentBoardLayer(layer) && (LayerDesc(layer).cfg.state & kLayerVisible) != 0;
}

// The output is overwritten even on failure, when it becomes 0.
bool TryFindLayerOfTypeRange(int& layer, int low, int high) {
    layer = FindLayerOfTypeRange(low, high);
    return layer != 0;
}

void ForEachLayerDescriptor(const std::function<void(int, LYDESC&)>& fn) {
    for (int layer = 1; layer <= 255; ++layer) {
        fn(layer, WritableLayerDesc(layer));
    }
}

// Side 0 looks for type 148 and side 1 for type 149.
int FindComponentLayer(int side) {
    return FindShownLayerOfType(148 + side);
}

int FindSilkLayer(int side) {
    return FindShownLayerOfType(7 + side);
}

int FindMaskLayer(int side) {
    return FindShownLayerOfType(9 + side);
}

int FindPasteLayer(int side) {
    return FindShownLayerOfType(11 + side);
}

int FindPasteOrMaskLayer(int side) {
    const int paste = FindPasteLayer(side);
    return paste != 0 ? paste : FindMaskLayer(side);
}

// The first layer of the wanted outer copper type supplies the board number to compare with;
// without such a layer the result is empty.
std::vector<int> ViaLayersFromOuterCopper(bool upper) {
    std::vector<int> layers;
    const int copperType = upper ? 5 : 6;
    int copper = 1;
    // The bound is tested first, so no descriptor past 255 is read.
    while (copper <= 255 && TypeOf(copper) != copperType) {
        ++copper;
    }
    if (copper > 255) {
        return layers;
    }
    const int boardLayer = LayerDesc(copper).cfg.bnum;
    constexpr int kDrillType = 2;
    constexpr int kPlatedHolesType = 135;
    constexpr int kBlindViaType = 3;
    for (int layer = 1; layer <= 255; ++layer) {
        // A drill file's reader puts a span on the layer's name only when it
        // stops short of the outer copper; without one the holes go through
        // the board and so reach both sides.
        const int type = TypeOf(layer);
        const bool drill = type == kDrillType || type == kPlatedHolesType;
        const DrillSpan span =
            ParseDrillSpanName(LayerDesc(layer).name, drill ? kBlindViaType : type);
        // With a span, the end on the chosen side must equal the copper's board number: a span 1
        // to 2 is taken for upper copper on board layer 1, but not for lower copper on 4. Without
        // one, only types 2 and 135 are taken.
        if (HasDrillSpan(span) ? (upper ? span.from : span.to) == boardLayer : drill) {
            layers.push_back(layer);
        }
    }
    return layers;
}

// A positive extra layer goes into the set without the via and shown tests that the other layers
// must pass.
SET_OF_SMALL_INTS ViaLayersAtBoardLayer(int boardLayer, int extra) {
    SET_OF_SMALL_INTS set;
    if (extra > 0) {
        set.Set(extra, true);
    }
    for (int layer = 1; layer <= 255; ++layer) {
        if (!IsViaLayer(layer) || !IsLayerShown(layer)) {
            continue;
        }
        const DrillSpan span = ParseDrillSpanName(LayerDesc(layer).name, TypeOf(layer));
        const int bnum = LayerDesc(layer).cfg.bnum;
        // A span includes both ends, so 2 to 5 covers board layer 5. Without a span the via layer
        // serves its direct neighbours: number 3 matches board layers 2 and 4, but not 3 itself.
        if (HasDrillSpan(span) ? span.from <= boardLayer && boardLayer <= span.to
                               : bnum == boardLayer - 1 || bnum == boardLayer + 1) {
            set.Set(layer, true);
        }
    }
    return set;
}

} // namespace kv
