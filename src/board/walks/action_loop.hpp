#pragma once

#include "board/store/board_database.hpp"
#include "foundation/containers/small_int_set.hpp"

#include <array>
#include <functional>

namespace kv {

// The verdict of an element callback.
enum ACT_V : int {
    ACT_KEEP = 0,
    ACT_STOP = 1,
    ACT_CHANGED = 2,
    ACT_UNDO_DELETE = 3,
    ACT_DELETE = 4,
    ACT_ERROR = 5,
    ACT_ABORT = 6,
};

// Callbacks read their element from CurrentDbp and CurrentElement.
using ElementAction = std::function<ACT_V()>;
// By REGION kind 0..5; an empty entry leaves that kind out.
using KIND_ACTION_TABLE = std::array<ElementAction, 6>;
using LayerPredicate = std::function<bool(int)>;

// Ends the running walk with the code; the loop reports it and returns false.
[[noreturn]] void AbortJobLongJump(int code);

// How ForEachActiveLayer walks the active layers.
struct ActiveLayerWalk {
    // Leaves out the elements outside the area filter.
    bool areaFilter = false;
    // Changed elements stay in their bank instead of going to its work bank.
    bool inPlace = false;
    // The board banks walked.
    std::uint32_t banks = kBoardBanks;
    // Walks into text blocks.
    bool descend = false;
    // Only the elements of this D-code; 0 every D-code.
    int dcodeNumber = 0;
};

// Installs the loop's REGION filter and puts the previous one back however
// the scope ends.
class ActionRegionFilterScope {
public:
    explicit ActionRegionFilterScope(ActionRegionFilter filter);
    ~ActionRegionFilterScope();
    ActionRegionFilterScope(const ActionRegionFilterScope&) = delete;
    ActionRegionFilterScope& operator=(const ActionRegionFilterScope&) = delete;

private:
    ActionRegionFilter saved_;
};

// Entry points; true when the walk ended without a reported error.
bool ForEachActiveLayer(const KIND_ACTION_TABLE& table, const ActiveLayerWalk& walk = {});
bool ForEachActiveLayerWithAction(bool areaFilter, const KIND_ACTION_TABLE& table,
                                  ActionRegionFilter filter, int dcodeNumber);
bool ForEachActiveLayerWithActionArg(bool areaFilter, const ElementAction& action,
                                     ActionRegionFilter filter, int dcodeNumber);
bool RunActiveLayerLoop(bool areaFilter, const KIND_ACTION_TABLE& table, bool inPlace,
                        std::uint32_t bankMask, bool descend);
bool ForEachLayerOfSet(bool areaFilter, const KIND_ACTION_TABLE& table,
                       const SET_OF_SMALL_INTS& layers);
bool ForEachLayerOfSetInBank(bool areaFilter, const KIND_ACTION_TABLE& table,
                             std::uint32_t sourceBank, std::uint32_t insertBank,
                             const SET_OF_SMALL_INTS& layers);
bool ForEachLayerOfUsedRange(const KIND_ACTION_TABLE& table);
bool ProcessCurrentLayerOfBank(bool areaFilter, const KIND_ACTION_TABLE& table,
                               std::uint32_t sourceBank, std::uint32_t insertBank);
bool ProcessLayerForAction(int layer, bool areaFilter, const KIND_ACTION_TABLE& table, bool inPlace,
                           std::uint32_t bankMask, bool descend);
bool ProcessLayerEntryWithHooks(bool areaFilter, const KIND_ACTION_TABLE& table, LAYER_ENTRY& entry,
                                bool descend);
bool ProcessLayerEntryForAction(bool areaFilter, const KIND_ACTION_TABLE& table, LAYER_ENTRY& entry,
                                bool descend);
bool ProcessSublayerForAction(bool areaFilter, const KIND_ACTION_TABLE& table, NODE& node,
                              bool descend);
bool ProcessSublayerAt(bool areaFilter, const KIND_ACTION_TABLE& table, SUBLAYER& sublayer,
                       bool descend);
// Runs a walk of the caller's (ProcessSublayerAt and the like) with the
// loop's scope and guard: the loop's state put back, aborts and allocation
// failures reported, a failed walk taken back. True when no error was
// reported.
bool RunGuardedActionWalk(const std::function<bool()>& walk);
// The same, and the program's exceptions are handled (reported) too.
bool RunHandledActionWalk(const std::function<bool()>& walk);
// Offers each record of the REGION to the action as CurrentDbp and applies
// its verdict as the loop does; false when a verdict ended the REGION's
// records.
bool WalkRegionRecords(REGION* region, const ElementAction& action);
// Read-only: verdicts are ignored and nothing changes.
bool VisitActiveLayers(bool areaFilter, const KIND_ACTION_TABLE& table, ActionRegionFilter filter,
                       const LayerPredicate& layerPredicate);
// Calls fn with each layer current (and as the only active layer), then
// commits the work banks with undo.
bool ForEachLayerOfSetCommitted(const std::function<bool()>& fn, int newLayerMode, int start,
                                const LayerPredicate& layerPredicate);
bool ForEachLayerOfSetAsCurrent(const std::function<bool()>& fn, int newLayerMode, int start,
                                const LayerPredicate& layerPredicate);

// The link that points at the record: the remembered one, or when it no
// longer does, the one found from the REGION's head.
ELEMENT_RECORD** FindRecordLinkIn(REGION* region, ELEMENT_RECORD** link, ELEMENT_RECORD* record);
void FinishCurrentRegion();
// Folds the pending changes; shrinks or deletes the REGION. Returns the next.
REGION* FinishRegion(REGION* region);
void ResetElementActionState();
void ClearElementActionSlot();
void ResetCurrentRegion();
int CommitAndReportCount(int mode, bool select, bool report);
// Commits on success, else puts the work banks back; the count or -1.
int FinishEditCommand(bool success, const char* noun, const char* verb);
// The callback that deletes with undo.
ACT_V DeleteWithUndoCallback();

} // namespace kv
