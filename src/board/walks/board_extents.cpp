/*
 * Measures bounding boxes from the bottom up: a group gives its stored box, a chain joins its
 * groups, a layer entry its sub-layers, and banks and layer sets join the entries. withAperture
 * travels down to the group level, where it takes effect, while onlyShown can end the work early
 * at a bank, an entry or a group. Joining starts from kEmptyRect, so a part where nothing
 * qualifies adds nothing to the result above it.
 */
#include "board/walks/board_extents.hpp"

#include "board/elements/element_bbox.hpp"
#include "board/walks/board_walks.hpp"

#include <algorithm>
#include <cstdint>

namespace kv {

namespace {

// Kinds up to kArc widen by the aperture of their D-code. A routing path widens by half its tool
// diameter, rounded up so that the box does not fall short: diameter 5 gives 3. Other kinds, and
// paths with a D-code of 256 or more, keep the box as it is.
lRECT ApertureExtent(const REGION& region, lRECT box) {
    if (region.kind <= kArc) {
        box = InflateByAperture(region.dcode, box);
    } else if (region.kind == kRoutingPath && region.dcode < 256) {
        const std::int32_t d = Board().tools.diameter[region.dcode];
        box.Inflate((d + 1) / 2);
    }
    return box;
}

// Copies run one way from the first, so one side moves: 3 copies at step -100 give a span of -200,
// which lowers low and leaves high alone. The 64-bit product and the clamp keep a large grid from
// wrapping round.
void WidenForCopies(std::int32_t count, std::int32_t step, std::int32_t& low, std::int32_t& high) {
    const std::int64_t span = std::int64_t{count - 1} * step;
    std::int32_t& side = span >= 0 ? high : low;
    side = static_cast<std::int32_t>(std::clamp<std::int64_t>(side + span, INT32_MIN, INT32_MAX));
}

} // namespace

lRECT GetRegionExtent(const REGION* region, bool withAperture, bool onlyShown) {
    // A block is measured by its contents, so a nested grid is already widened when the outer one
    // is applied. The contents must not be null here, unlike those of a text block.
    if (region->kind == kStepRepeat) {
        const auto& node = static_cast<const SR_NODE&>(*region->contents);
        lRECT e = GetRegionChainExtent(node, withAperture, onlyShown);
        // An inverted box has to stay inverted; moving one of its sides could turn "nothing found"
        // into a real area.
        if (!e.IsInverted()) {
            WidenForCopies(node.xCount, node.xStep, e.minx, e.maxx);
            WidenForCopies(node.yCount, node.yStep, e.miny, e.maxy);
        }
        return e;
    }
    if (region->kind == kTextBlock) {
        return region->contents ? GetRegionChainExtent(*region->contents, withAperture, onlyShown)
                                : kEmptyRect;
    }
    if (onlyShown && !IsRegionShown(region)) {
        return kEmptyRect;
    }
    return withAperture && !region->box.IsInverted() ? ApertureExtent(*region, region->box)
                                                     : region->box;
}

lRECT GetRegionChainExtent(const NODE& node, bool withAperture, bool onlyShown) {
    lRECT box = kEmptyRect;
    for (const REGION* region = node.chain; region != nullptr; region = region->next) {
        box.Include(GetRegionExtent(region, withAperture, onlyShown));
    }
    return box;
}

lRECT GetLayerEntryExtent(const LAYER_ENTRY& entry, bool withAperture, bool onlyShown,
                          bool allSublayers) {
    lRECT box = kEmptyRect;
    if (onlyShown && (entry.count == 0 || !IsLayerEntryVisible(entry))) {
        return box;
    }
    for (const SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        // Without allSublayers just the odd numbers count: 1 and 3 are measured, 2 is skipped.
        if (allSublayers || (sublayer->number & 1) != 0) {
            box.Include(GetRegionChainExtent(*sublayer, withAperture, onlyShown));
        }
    }
    return box;
}

lRECT GetBankExtent(std::uint32_t bank, bool withAperture, bool onlyShown, bool allSublayers,
                    const SET_OF_SMALL_INTS* layers) {
    lRECT box = kEmptyRect;
    if (onlyShown && !IsBankShown(bank)) {
        return box;
    }
    const ELEMENT_BANK& store = Board().banks[bank];
    for (int layer = 1; layer <= store.highestUsedLayer; ++layer) {
        int probe = layer - 1;
        // Next moves probe to the following member, so starting one below tests membership: with
        // {2, 5}, layer 3 lands on 5 and is skipped, layer 5 lands on itself.
        if (layers != nullptr && !(layers->Next(probe) && probe == layer)) {
            continue;
        }
        box.Include(GetLayerEntryExtent(store.entries[static_cast<std::size_t>(layer)],
                                        withAperture, onlyShown, allSublayers));
    }
    return box;
}

lRECT GetShownBanksExtent(bool withAperture, bool onlyShown, bool allSublayers,
                          const SET_OF_SMALL_INTS* layers) {
    lRECT box = GetBankExtent(kUnselectedBank, withAperture, onlyShown, allSublayers, layers);
    box.Include(GetBankExtent(kSelectedBank, withAperture, onlyShown, allSublayers, layers));
    return box;
}

lRECT GetBoardExtent(bool withAperture, bool onlyShown, bool allSublayers, int layer) {
    if (layer == 0) {
        return GetShownBanksExtent(withAperture, onlyShown, allSublayers, nullptr);
    }
    lRECT box = kEmptyRect;
    for (std::size_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
        // The low byte of the layer number is the index, so 257 reads entry 1.
        box.Include(
            GetLayerEntryExtent(Board().banks[bank].entries[static_cast<std::size_t>(layer & 0xFF)],
                                withAperture, onlyShown, allSublayers));
    }
    return box;
}

lRECT GetPickedLayersExtent(const SET_OF_SMALL_INTS& layers, bool withAperture, bool selectedOnly,
                            bool paintOnly) {
    lRECT box = kEmptyRect;
    for (int layer = 0; layers.Next(layer);) {
        if (paintOnly && (LayerDesc(layer).cfg.state & kLayerScratch) != 0) {
            continue;
        }
        for (std::size_t bank = selectedOnly ? kSelectedBank : kUnselectedBank;
             bank <= kSelectedBank; ++bank) {
            // Visibility is required whatever the arguments; paintOnly also leaves out the even
            // sub-layers.
            box.Include(
                GetLayerEntryExtent(Board().banks[bank].entries[static_cast<std::size_t>(layer)],
                                    withAperture, true, !paintOnly));
        }
    }
    return box;
}

lRECT GetAllLayersExtent() {
    SET_OF_SMALL_INTS all;
    for (int layer = 1; layer <= 255; ++layer) {
        all.Set(layer, true);
    }
    return GetPickedLayersExtent(all, true, false, true);
}

// Grows the stored box and never shrinks it. GetRegionExtent reads this box and not the records.
void IncludeRecordBox(REGION& region, const ELEMENT_RECORD& record) {
    region.box.Include(RecordBox(region.kind, record));
}

} // namespace kv
