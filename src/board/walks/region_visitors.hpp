#pragma once

#include "board/store/board_storage.hpp"
#include "board/walks/board_walks.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

// How a walk treats step-and-repeat blocks: enter them at all, and then visit
// their contents once per copy with StepCopyOffset moved (else once, with the
// block on Board().walkStack).
inline constexpr unsigned kEnterStepRepeat = 0x01;
inline constexpr unsigned kEachStepCopy = 0x02;

// Bits of Board().visitFlags: the walk was not stopped, it entered a
// step-and-repeat block, it entered a text block.
inline constexpr std::uint32_t kVisitNotStopped = 0x01;
inline constexpr std::uint32_t kVisitEnteredStepRepeat = 0x02;
inline constexpr std::uint32_t kVisitEnteredTextBlock = 0x04;

// Every group of one chain, the next one taken before the callback runs so
// that it may delete the group. Text blocks are entered with descend, their
// contents visited with the block as the override sub-layer; with onlyShown
// hidden groups are passed over. Entering a block sets its bit of
// Board().visitFlags. False as soon as the callback is false; exceptions pass.
bool VisitRegionChain(REGION* chain, bool onlyShown, bool descend, unsigned stepRepeatMode,
                      const RegionTest& callback);

// Every sub-layer of the entry (those that draw clear only with
// includeClear); with enterBlocks, step-and-repeat blocks are entered once and
// text blocks descended into. A hidden entry with onlyShown gives true.
bool VisitLayerEntryRegions(const LAYER_ENTRY& entry, bool onlyShown, bool enterBlocks,
                            bool includeClear, const RegionTest& callback);
// Every entry 1..highest of the bank (shown ones with onlyShown),
// step-and-repeat blocks entered once.
bool ForEachLayerEntryRegion(std::uint32_t bank, bool onlyShown, bool descend,
                             const RegionTest& callback);
// Bank 0, then bank 1; false as soon as one stops.
bool ForEachUnselectedAndSelectedRegion(bool onlyShown, bool descend, const RegionTest& callback);
// Per layer of the set, bank 0's entry and then bank 1's.
bool VisitLayerSetRegions(const SET_OF_SMALL_INTS& layers, bool onlyShown, bool descend,
                          bool includeClear, const RegionTest& callback);

// What an inspector answers for a REGION.
enum class InspectResp : int {
    kSkip = 0,
    // A step-and-repeat block once (on Board().walkStack), a text block's
    // contents.
    kEnter = 1,
    // A step-and-repeat block once per copy with StepCopyOffset moved.
    kEnterEachCopy = 2,
    kStop = 3,
};
using RegionInspector = std::function<InspectResp(REGION*)>;
// One chain with the inspector's answers; false when it answered kStop.
bool InspectRegionChain(REGION* chain, RegionInspector inspector);
// Every sub-layer of the bank's entries 1..highest.
bool InspectBankRegions(std::uint32_t bank, RegionInspector inspector);

// The selected bank's shown entries, highest layer first.
void ForEachShownSelectedLayerEntry(const std::function<void(LAYER_ENTRY&)>& fn);
// The same, layer 1 first.
std::vector<LAYER_ENTRY*> ListShownSelectedLayerEntries();
bool SelectionHasTextBlock();

} // namespace kv
