#pragma once

#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kv {

// Copies of elements under one layer, grouped like the store; owns them.
struct LAYER_DATA : LAYER_ENTRY {
    explicit LAYER_DATA(std::uint32_t number);
    ~LAYER_DATA();
    LAYER_DATA(const LAYER_DATA&) = delete;
    LAYER_DATA& operator=(const LAYER_DATA&) = delete;
};
using LAYER_DATA_LIST = std::list<LAYER_DATA>;

// Snapshot payloads by data kind.
struct UndoLayerOffsets { // 0: x of magnitude 2147483647 marks a layer that did not move
    std::array<lPOINT, 256> offsets{};
};
struct UndoLayerPair { // 1 (two layers swapped), 9 (a layer moved from, to)
    std::int32_t first = 0;
    std::int32_t second = 0;
};
struct UndoStepRepeatNumber { // 2
    std::int32_t number = 0;
};
struct UndoStepRepeatParams { // 3
    std::array<std::int32_t, 10> words{};
};
struct UndoOriginShift { // 4
    lPOINT displacement{0, 0};
};
struct UndoLayerBytes { // 5
    std::array<LAYER_CFG, 256> cfg{};
};
struct UndoDCodeShape {
    std::int32_t number = 0;
    DC_SHAPE shape;
};
struct UndoDCodeSnapshot { // 6
    std::vector<UndoDCodeShape> shapes;
};
struct UndoLayerSet { // 7, 10
    SET_OF_SMALL_INTS layers;
};
struct UndoLayerSetPair { // 8
    std::array<SET_OF_SMALL_INTS, 2> sets;
};
// 12: whole descriptors (names and colours too), for commands that set up
// the layers they fill.
struct UndoLayerTable {
    std::vector<LYDESC> layers; // by layer number, 0..255
};
using UNDO_PAYLOAD =
    std::variant<std::monostate, UndoLayerOffsets, UndoLayerPair, UndoStepRepeatNumber,
                 UndoStepRepeatParams, UndoOriginShift, UndoLayerBytes, UndoDCodeSnapshot,
                 UndoLayerSet, UndoLayerSetPair, UndoLayerTable>;
inline constexpr int kUndoLayerTable = 12;

struct UNDO_NODE {
    std::uint32_t size = 0;
    std::int32_t kind = -1;
    UNDO_PAYLOAD payload;
    LAYER_DATA_LIST added;
    LAYER_DATA_LIST removed;
    // The shapes of the D-codes the removed copies use, by record index, so
    // that a D-code deleted since can be defined again.
    std::map<std::uint32_t, UndoDCodeShape> dcodes;
    // D-codes the step defined, with the shape each had before (none: the
    // number was free), in the order defined.
    std::vector<std::pair<std::int32_t, std::optional<DC_SHAPE>>> defined;
};

inline constexpr std::uint32_t kMaxUndoMemory = 838860800;

// What the memory limit did to a step: nothing, dropped its record (the
// prompt off, or answered with the limit kept), or took the step back (the
// user declined the prompt).
enum class UndoLimitOutcome : std::uint8_t { kNone, kCannotUndo, kTakenBack };

struct UNDO_ARRAY {
    std::vector<std::unique_ptr<UNDO_NODE>> nodes;
    std::int32_t current = -1;
    bool open = false;
    bool recording = false;
    std::uint64_t used = 0;
    std::uint32_t limit = kMaxUndoMemory;
    // "&Prompt when operation exceeds limit".
    bool promptOnLimit = false;
    // The user declined the prompt: the open step records on past the limit
    // and is taken back when it closes.
    bool declined = false;
    // The last outcome not yet told (ReportUndoLimitOutcome).
    UndoLimitOutcome limitOutcome = UndoLimitOutcome::kNone;
};

// What an owner's undo action reports: success, a count for count phrases, a
// text for the messages that name something.
struct UndoActionResult {
    bool ok = true;
    int count = 0;
    std::string text;
};
using UndoAction = std::function<UndoActionResult(const UNDO_PAYLOAD&)>;
// The subsystems that record kinds 0-4 and 7-10 register how to take them back,
// from their layer's install function; InstallBoardServices registers kinds 7
// and 8 (separating and combining), 9 (a layer moved in the table) and 10
// (paint and scratch).
void RegisterUndoAction(int kind, UndoAction action);

void SetUndoStepOpen(bool open);
// Operation 1 (removed) inside a walk is saved by the walk and reaches the
// open step only when the walk succeeds.
void RecordUndoCurrentElement(int operation);
void RecordUndoElement(int operation, REGION* region, const ELEMENT_RECORD* record);
void RecordUndoRegion(REGION* region, int operation);
// Takes over a copy of a removed element saved earlier; freed when no step
// records.
void RecordUndoSavedCopy(const POSITION& position, std::uint8_t kind, std::uint32_t dcode,
                         ELEMENT_RECORD* copy);
// Records as removed a block no longer in the store, as it was at the
// position; the block stays the caller's.
void RecordUndoRemovedBlock(const POSITION& position, REGION* block);
void RecordUndoLayerEntry(const LAYER_ENTRY& entry, int operation);
// Kind 6 takes the D-codes to snapshot (null: every used one); kind 11 is
// stored as 6.
void RecordUndoData(int kind, UNDO_PAYLOAD payload);
// Kind 12: the descriptors of layers 1..255 as they are now.
void RecordUndoLayerTable();
void RecordUndoDCodes(const std::vector<std::int32_t>* numbers);
// Before the step defines D-code `number`: Undo deletes it again, or gives it
// back its shape, once no element uses it. Kept beside the step's data, so
// a step that records layer data can define D-codes too.
void RecordUndoDCodeDefinition(std::int32_t number);
// The Undo command; false when nothing was undone.
bool UndoLastStep();
void ClearUndo();
bool HasUndo();
void SetUndoMemoryLimit(std::uint32_t bytes);
std::uint32_t GetUndoMemoryLimit();
std::uint64_t GetUndoMemoryUsed();
// "&Prompt when operation exceeds limit". A step that outgrows the limit
// asks; a new limit that suffices keeps the step, the limit kept (or the
// prompt switched off) drops its record and the command goes on without undo,
// and Cancel lets the command finish and then takes the step back. Without
// the prompt the record is dropped at once.
void SetUndoPromptOnLimit(bool prompt);
bool UndoPromptOnLimit();
// After a command: when the limit dropped a step's record or took a step back
// since the last call, the status bar says so ("... Cannot be undone", or
// that nothing was changed).
void ReportUndoLimitOutcome();
bool SuspendUndoRecording();
void ResumeUndoRecording(bool saved);
std::uint32_t SuspendUndoLimit();
void ResumeUndoLimit(std::uint32_t saved);
void RecordUndoAround(const std::function<void()>& fn);

} // namespace kv
