#pragma once

#include "board/store/board_database.hpp"
#include "foundation/containers/small_int_set.hpp"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace kv {

// Saves InsertBank and SourceBank and puts them back on every exit.
class BankBytesScope {
public:
    BankBytesScope() : insert_(Board().insertBank), source_(Board().sourceBank) {}
    ~BankBytesScope() {
        Board().insertBank = insert_;
        Board().sourceBank = source_;
    }
    BankBytesScope(const BankBytesScope&) = delete;
    BankBytesScope& operator=(const BankBytesScope&) = delete;

private:
    std::uint8_t insert_;
    std::uint8_t source_;
};

// The work banks' sub-layers of each layer numbered on from the top of that
// layer's own (banks 0 and 1), parity kept, as a renumbering commit numbers
// them; the caller records them for undo, then commits without renumbering.
void RenumberWorkBanks();
// Commit of the work banks (2 from unselected, 3 from selected elements);
// each returns the number of elements merged.
int CommitWorkBanks(int target2, int target3, bool undo, bool renumber);
int CommitNewElementsTo(bool select, bool undo, bool renumber);
int CommitNewElements(bool redraw, bool renumber);
int CommitNewElementsRedraw(bool select, bool undo, bool renumber);
int CommitNewElementsSwap(bool select, bool undo, bool renumber);
int CommitNewElementsAsUndoStep(bool select);
// Results unselected while the special modules' first destination layer is
// set, else selected; with undo.
int CommitNewElementsBySetting(bool renumber);
int CommitWorkBanksNoUndo();
// Puts what the work banks hold back where it came from: 2 into 0, 3 into 1,
// keeping sub-layer numbers. Allocates nothing, so it serves every failure
// path.
void RestoreWorkBanks();
int MergeBanks(std::uint32_t target, std::uint32_t source, bool undo, bool keepParity);
int MergeBankLayers(const SET_OF_SMALL_INTS& layers, std::uint32_t target, std::uint32_t source,
                    bool undo, bool keepParity);
// Relinks SUBLAYER and REGION nodes only; allocates nothing beyond undo.
int MergeLayerEntry(LAYER_ENTRY& target, LAYER_ENTRY& source, bool undo, bool keepParity);
void MoveSublayers(LAYER_ENTRY& target, LAYER_ENTRY& source);
// One sub-layer to the tail of the target: dropped when empty, joined to the
// tail when the numbers are equal. Allocates nothing.
void MoveSublayerToEnd(LAYER_ENTRY& target, SUBLAYER* sublayer);
void CopyLayerEntry(LAYER_ENTRY& target, const LAYER_ENTRY& source);

// Selection moves.
int SetAllSelected(bool select);
int DeselectAll();
void SelectLayerElements(int mode, int layer);
int SelectLayerSet(const SET_OF_SMALL_INTS& layers, bool showCount);
// Unselected REGIONs taken out of their chains into the pending selection at
// their sub-layers, then committed as selected, without undo; one no longer in
// its owner's chain is passed over.
void SelectUnselectedRegions(const std::vector<REGION*>& regions);
int MoveLayerSelection(int layer);

// Clearing.
void ClearLayerEntry(LAYER_ENTRY& entry);
int ClearLayerEntryWithUndo(LAYER_ENTRY& entry, bool undo);
// Both board banks' entries of the layer, with undo; the number removed.
int ClearBoardLayerWithUndo(int layer);
int UncountLayerEntryWithUndo(LAYER_ENTRY& entry, bool undo);
// Deletes, with undo, the selected elements of every layer the filter accepts
// (every layer without one), highest layer first; the number deleted.
int DeleteSelectedInLayers(const std::function<bool(int)>& acceptLayer = {});
// Every element of the bank freed and taken off the counters, which count
// every bank's elements.
void ClearBank(std::uint32_t bank, bool undo);
void ClearBankNoUndo(std::uint32_t bank);
void ClearAllBanks();
void ClearDatabase(bool quiet, bool keepSettings);
// Called by ClearDatabase in registration order. Subsystems that keep job
// state of their own register from their layer's install function; no engine
// layer has any yet, so InstallBoardServices registers none.
void RegisterClearHook(std::function<void()> hook);
void RecountBankTopLayers(std::uint32_t bankMask);
void RaiseBankTopLayer(const POSITION& position);
void PruneEmptySublayers();
void PruneEmptyListNodes(LAYER_ENTRY& entry);

// Sub-layer numbering.
void OffsetSublayerNumbers(LAYER_ENTRY& entry, std::int32_t k);
bool RenumberSublayersFrom(LAYER_ENTRY& entry, std::int32_t start);
int CountParitySwitches(const LAYER_ENTRY& entry, int limit);
bool CompactSublayerNumbers(int layer);
bool CompactAllSublayerNumbers();

// Allocation failure: the work banks go back where they came from, then
// error 101 with the size, else 142 with the message, else 43.
void ReportOutOfMemory(std::string_view message, std::uint32_t size);

} // namespace kv
