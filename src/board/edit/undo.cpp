/*
 * Keeps the board's undo history and takes its steps back. While a step is open, the recording
 * functions file copies of added and removed elements, or a data payload, in the step's node and
 * charge their bytes against a limit; going over it drops the oldest steps, asks the user or
 * clears the history. UndoLastStep finds the added elements again by their copies, removes them,
 * and returns the removed copies to the board through a work bank. The state lives in
 * Board().undo, and SetUndoStepOpen must open a step before anything is recorded and close it
 * afterwards.
 */
#include "board/edit/undo.hpp"

#include "board/edit/record_matching.hpp"
#include "board/edit/region_copies.hpp"
#include "board/edit/saved_copy_index.hpp"
#include "board/edit/walk_rollback.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_read_scope.hpp"
#include "board/store/board_services.hpp"
#include "board/store/document_services.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/files/log_file.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "foundation/text/format.hpp"

#include <algorithm>
#include <new>
#include <unordered_set>
#include <utility>

namespace kv {

namespace {

// Fixed charges rather than sizeof, so changing a struct does not alter what a step costs against
// the limit.
constexpr std::uint32_t kUndoSublayerSize = 16;
constexpr std::uint32_t kUndoRegionSize = 36;
constexpr std::uint32_t kUndoBlockSize = 68;

constexpr const char* kCannotUndoText = "Cannot be undone: over the undo memory limit";
constexpr const char* kTakenBackText = "Aborted: over the undo memory limit, nothing was changed";

// The table is made on first use, so it exists whenever an action is registered.
std::map<int, UndoAction>& Actions() {
    static std::map<int, UndoAction> actions;
    return actions;
}

UNDO_ARRAY& Undo() {
    return *Board().undo;
}

// current is -1 from the opening of a step until its first record. The node is made only then, so
// a step that records nothing adds none to the history.
UNDO_NODE& CurrentNode() {
    UNDO_ARRAY& undo = Undo();
    if (undo.current < 0) {
        undo.nodes.push_back(std::make_unique<UNDO_NODE>());
        undo.current = static_cast<std::int32_t>(undo.nodes.size()) - 1;
    }
    return *undo.nodes[static_cast<std::size_t>(undo.current)];
}

// Erasing the front moves the later nodes down one place, so current follows: with three nodes and
// current at 2, it becomes 1. If the open step itself was at the front, a fresh node takes its
// place. The history must not be empty.
void DropOldestNode() {
    UNDO_ARRAY& undo = Undo();
    undo.used -= undo.nodes.front()->size;
    undo.nodes.erase(undo.nodes.begin());
    if (undo.current == 0) {
        undo.current = -1;
        CurrentNode();
    } else if (undo.current > 0) {
        --undo.current;
    }
}

// Said once for the step that outgrows the limit, before the history goes:
// the step stops recording then, so nothing charges it again.
void ReportStepPastLimit(std::uint32_t limit) {
    const std::string text =
        FormatString("This change cannot be undone: it needs more than the undo memory limit of %s "
                     "(Setup > Undo Memory), so the undo history is cleared",
                     SizeText(limit));
    LogPrintf("%s\n", text);
    SetStatusText(text);
}

// Asks while the step outgrows the limit: until a new limit suffices, the
// limit is kept or the prompt switched off, or the user declines.
void AskPastLimit(UNDO_ARRAY& undo) {
    while (undo.used > undo.limit && undo.promptOnLimit) {
        const std::uint32_t before = undo.limit;
        const std::optional<std::uint32_t> limitK = BoardSettingsService().AskUndoMemoryLimit(
            undo.limit / 1024, static_cast<std::uint32_t>(undo.used / 1024));
        if (!limitK) {
            // Nothing is undone yet: the step goes on recording past the limit, and
            // SetUndoStepOpen takes it back when it closes.
            undo.declined = true;
            return;
        }
        // Widened to 64 bits before multiplying, since an answer of 4194304 K gives 4294967296
        // bytes, one more than 32 bits can hold.
        SetUndoMemoryLimit(static_cast<std::uint32_t>(
            std::min<std::uint64_t>(std::uint64_t{*limitK} * 1024, kMaxUndoMemory)));
        // The stored limit is clamped, so even a larger answer may not raise it. Without this test
        // the same question could come back for ever.
        if (undo.limit <= before) {
            return;
        }
    }
}

// Charges the bytes to the open step; the node to record into, or null when
// the limit ended all undo. A declined step records on whatever it costs, so
// that it can be taken back whole.
UNDO_NODE* Account(std::uint32_t bytes) {
    UNDO_ARRAY& undo = Undo();
    // The open step's node must exist before the loop counts nodes: two or more then means that
    // there is an older step to drop.
    CurrentNode();
    undo.used += bytes;
    if (!undo.declined) {
        // With a limit of 1000, an old step of 600 and the open one at 300, charging 200 makes
        // 1100; dropping the old step leaves 500, and recording goes on without a question.
        while (undo.used > undo.limit && undo.nodes.size() >= 2) {
            DropOldestNode();
        }
        AskPastLimit(undo);
    }
    if (!undo.declined && undo.used > undo.limit) {
        ReportStepPastLimit(undo.limit);
        ClearUndo();
        // ClearUndo leaves this field alone, so the outcome lasts until ReportUndoLimitOutcome
        // shows it.
        undo.limitOutcome = UndoLimitOutcome::kCannotUndo;
        return nullptr;
    }
    // Fetched only now, as dropping steps may have changed the index. The node is charged the same
    // bytes as the total, so removing it later gives back exactly what it cost.
    UNDO_NODE& node = CurrentNode();
    node.size += bytes;
    return &node;
}

// The closed step of a declined prompt taken back, as Undo would, with the
// view following.
void TakeBackDeclinedStep() {
    // The work banks are emptied first, because UndoLastStep puts the restored copies into
    // kNewSelectedBank and commits them; what the command left there would be committed with them.
    ClearBankNoUndo(kNewUnselectedBank);
    ClearBankNoUndo(kNewSelectedBank);
    UndoLastStep();
    Undo().limitOutcome = UndoLimitOutcome::kTakenBack;
    BoardViewService().JobDataChanged();
    ViewService().RedrawViewIfChanged();
}

// The layer found is moved to the front, so a run of copies for one layer matches at the first
// comparison. splice relinks the entry without copying it, so its sublayers stay where they are.
LAYER_DATA& LayerDataOf(LAYER_DATA_LIST& list, std::int32_t layer) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (static_cast<std::int32_t>(it->layer) == layer) {
            list.splice(list.begin(), list, it);
            return list.front();
        }
    }
    list.emplace_front(static_cast<std::uint32_t>(layer));
    return list.front();
}

SUBLAYER* ExactSublayer(const LAYER_ENTRY& entry, std::int32_t number) {
    for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        if (s->number == number) {
            return s;
        }
    }
    return nullptr;
}

// The SUBLAYER of the copies at a position, found or added with its bytes.
SUBLAYER* CopySublayer(int operation, std::int32_t layer, std::int32_t number, UNDO_NODE*& node) {
    // Operation 0 files the copy as added, any other value as removed.
    LAYER_DATA_LIST& list = operation == 0 ? node->added : node->removed;
    SUBLAYER* sublayer = ExactSublayer(LayerDataOf(list, layer), number);
    if (sublayer != nullptr) {
        return sublayer;
    }
    // Charged before the sublayer is made. Account may destroy the node that was passed in, so the
    // caller's pointer is replaced by its answer, and after a null the old node must not be
    // touched.
    node = Account(kUndoSublayerSize);
    if (node == nullptr) {
        return nullptr;
    }
    LAYER_DATA_LIST& current = operation == 0 ? node->added : node->removed;
    return FindOrAddSublayer(LayerDataOf(current, layer), number);
}

// Keeps the shape behind an index for RedefineMissingDCodes, in case the D-code is gone by the
// time the step is undone. The first shape seen in the step stays; later copies with the same
// index do not replace it.
void RememberDCode(UNDO_NODE& node, std::uint8_t kind, std::uint32_t dcode) {
    if ((kind <= kArc || kind == kTextBlock) && dcode < kMaxDCodes &&
        node.dcodes.count(dcode) == 0) {
        const DIX_DESC& record = BoardDCodes().Record(dcode);
        node.dcodes.emplace(dcode,
                            UndoDCodeShape{static_cast<std::int32_t>(record.number), record.shape});
    }
}

// Copies of one kind and D-code on a sublayer share a region, so its charge is paid once. The
// first flash on a new sublayer costs 16 + 36 bytes plus its record, the next one with the same
// D-code just its record.
REGION* CopyRegionOf(SUBLAYER& sublayer, std::uint8_t kind, std::uint32_t dcode, UNDO_NODE*& node) {
    REGION* region = FindRegionInSublayer(sublayer.chain, kind, dcode);
    if (region != nullptr) {
        return region;
    }
    node = Account(kUndoRegionSize);
    if (node == nullptr) {
        return nullptr;
    }
    region = InitRegion(kind, dcode);
    LinkRegionAtHead(sublayer, region);
    return region;
}

// Files a copy the step takes over; the copy is freed when the step cannot
// take it.
void LinkCopy(int operation, const POSITION& position, std::uint8_t kind, std::uint32_t dcode,
              ELEMENT_RECORD* copy) {
    REGION* region = nullptr;
    try {
        UNDO_NODE* node = &CurrentNode();
        SUBLAYER* sublayer = CopySublayer(operation, position.layer, position.sublayer, node);
        region = sublayer != nullptr ? CopyRegionOf(*sublayer, kind, dcode, node) : nullptr;
        // When the charge for the record is refused, Account has already cleared the history and
        // the region with it, so neither may be used beyond this point.
        if (region == nullptr || (node = Account(RecordMemorySize(kind, *copy))) == nullptr) {
            FreeElementRecord(kind, copy);
            return;
        }
        RememberDCode(*node, kind, dcode);
    } catch (...) {
        // The step does not own the copy until it is linked below, so it is freed here before the
        // exception travels on to Recording.
        FreeElementRecord(kind, copy);
        throw;
    }
    copy->next = region->records;
    region->records = copy;
    region->box.Include(RecordBox(kind, *copy));
}

void RecordCopy(int operation, std::int32_t layer, std::int32_t number, const REGION& source,
                const ELEMENT_RECORD& record) {
    // LinkCopy reads only the layer and sublayer of the position, so the bank given here has no
    // effect.
    LinkCopy(operation, {kUnselectedBank, layer, number}, source.kind, source.dcode,
             CopyElementRecord(source.kind, record));
}

// Descends into the contents of blocks, so that D-codes used only inside a nested block are
// remembered too.
void RememberDCodesDeep(UNDO_NODE& node, const REGION* chain) {
    for (const REGION* region = chain; region != nullptr; region = region->next) {
        RememberDCode(node, region->kind, region->dcode);
        if (region->contents) {
            RememberDCodesDeep(node, region->contents->chain);
        }
    }
}

void RecordBlock(REGION* region, int operation, const POSITION& position) {
    UNDO_NODE* node = &CurrentNode();
    SUBLAYER* sublayer = CopySublayer(operation, position.layer, position.sublayer, node);
    if (sublayer == nullptr) {
        return;
    }
    // An added step-and-repeat is saved without its contents, as undo finds it again by blockId; a
    // removed one must be whole to come back. Text blocks are saved whole in both cases, because
    // SameBlock compares what they hold.
    const bool withContents = region->kind == kTextBlock || operation == 1;
    // With contents of 1000 bytes, a removed step-and-repeat is charged 68 + 1000 = 1068, an added
    // one 68, and a text block 1000.
    const std::uint32_t bytes = region->kind == kStepRepeat
                                    ? kUndoBlockSize
                                    : (region->contents ? NodeMemorySize(*region->contents) : 0);
    if ((node = Account(bytes + (withContents && region->kind == kStepRepeat
                                     ? NodeMemorySize(*region->contents)
                                     : 0))) == nullptr) {
        return;
    }
    if (withContents) {
        REGION* copy = CopyRegionInto(*sublayer, region);
        if (copy->contents) {
            RememberDCodesDeep(*node, copy->contents->chain);
        }
        return;
    }
    // The saved block gets the grid and blockId but none of the contents, so its box is copied
    // from the original.
    const auto& grid = static_cast<const SR_NODE&>(*region->contents);
    MakeStepRepeatBlock(*sublayer, SR_PTR{grid.xCount, grid.yCount, grid.xStep, grid.yStep, {}},
                        grid.blockId)
        ->box = region->box;
}

// Runs the recording only while a step records. Running out of memory costs the history, not the
// edit: ClearUndo also turns recording off, so the command's later calls return at once. Other
// exceptions pass through.
template <typename Record>
void Recording(Record record) {
    AssertBoardWritable();
    if (!Undo().recording) {
        return;
    }
    try {
        record();
    } catch (const std::bad_alloc&) {
        ClearUndo();
    }
}

// Gives the bytes charged for a payload. std::visit needs an overload for each alternative, so a
// new payload type must be given its charge here.
std::uint32_t PayloadSize(const UNDO_PAYLOAD& payload) {
    struct Sizes {
        std::uint32_t operator()(const std::monostate&) const { return 0; }
        std::uint32_t operator()(const UndoLayerOffsets&) const { return 2048; }
        std::uint32_t operator()(const UndoLayerPair&) const { return 8; }
        std::uint32_t operator()(const UndoStepRepeatNumber&) const { return 4; }
        std::uint32_t operator()(const UndoStepRepeatParams&) const { return 40; }
        std::uint32_t operator()(const UndoOriginShift&) const { return 8; }
        std::uint32_t operator()(const UndoLayerBytes&) const { return 768; }
        std::uint32_t operator()(const UndoDCodeSnapshot& s) const {
            // One unit of 64 more than there are shapes: three shapes are charged (3 + 1) * 64 =
            // 256 bytes, an empty snapshot 64.
            return static_cast<std::uint32_t>(s.shapes.size() + 1) * 64;
        }
        std::uint32_t operator()(const UndoLayerSet&) const { return 36; }
        std::uint32_t operator()(const UndoLayerSetPair&) const { return 72; }
        std::uint32_t operator()(const UndoLayerTable& t) const {
            std::uint32_t bytes = 0;
            for (const LYDESC& desc : t.layers) {
                bytes += static_cast<std::uint32_t>(sizeof(LYDESC) + desc.name.size());
            }
            return bytes;
        }
    };
    return std::visit(Sizes{}, payload);
}

// D-codes the removed copies use that no longer exist come back under a free
// number; the copies are renumbered to them.
void RedefineMissingDCodes(UNDO_NODE& node) {
    DCODE_TABLE& table = BoardDCodes();
    std::map<std::uint32_t, std::uint32_t> moved;
    for (const auto& [index, saved] : node.dcodes) {
        // Number 0 marks a slot that is not in use. A D-code that is still defined needs no help,
        // and one that was undefined when saved has no shape to bring back.
        if (table.Record(index).number != 0 || saved.number == 0) {
            continue;
        }
        const std::int32_t number = table.FirstFreeDCodeNumber(saved.number);
        const std::uint32_t fresh = table.GetOrAddDCodeIndex(number);
        table.SetDCodeShape(number, saved.shape);
        moved[index] = fresh;
    }
    if (moved.empty()) {
        return;
    }
    for (LAYER_DATA& data : node.removed) {
        for (SUBLAYER* s = data.first; s != nullptr; s = s->next) {
            VisitRegionsDeep(s->chain, [&](REGION* region) {
                // These are the kinds RememberDCode saves for; a region of another kind keeps its
                // number even if it happens to equal a moved index.
                if (const auto it = moved.find(region->dcode);
                    it != moved.end() && (region->kind <= kArc || region->kind == kTextBlock)) {
                    region->dcode = it->second;
                }
                return true;
            });
        }
    }
}

// A block the step added, found again by its saved copy.
struct ADDED_BLOCK {
    POSITION position;
    // Points into the step's node, so the plan must be carried out before that node is freed.
    const REGION* copy = nullptr;
};

// The records of a REGION to take out.
struct REGION_REMOVAL {
    REGION* region = nullptr;
    std::unordered_set<const ELEMENT_RECORD*> records;
};

// What undoing a step takes out, worked out in full before the first removal, because building the
// vectors and sets can run out of memory and the removal must not stop half way.
struct UNDO_PLAN {
    std::vector<REGION_REMOVAL> regions;
    std::vector<ADDED_BLOCK> blocks;
};

// Looks for the copies in the unselected and then the selected bank, since an element may have
// changed its selection after it was recorded. A match uses up a copy, so one saved flash does not
// take out two identical ones, and the search ends as soon as no copy is left.
void PlanRegionRemoval(UNDO_PLAN& plan, const REGION& copies, std::int32_t layer,
                       std::int32_t number) {
    SavedCopyIndex wanted(copies);
    for (std::uint32_t bank = kUnselectedBank; bank <= kSelectedBank && !wanted.AllTaken();
         ++bank) {
        const SUBLAYER* sublayer = ExactSublayer(
            Board().banks[bank].entries[static_cast<std::size_t>(layer & 0xFF)], number);
        REGION* target = sublayer != nullptr
                             ? FindRegionInSublayer(sublayer->chain, copies.kind, copies.dcode)
                             : nullptr;
        if (target == nullptr) {
            continue;
        }
        REGION_REMOVAL removal{target, {}};
        for (const ELEMENT_RECORD* r = target->records; r != nullptr && !wanted.AllTaken();
             r = r->next) {
            if (wanted.Take(*r)) {
                removal.records.insert(r);
            }
        }
        if (!removal.records.empty()) {
            plan.regions.push_back(std::move(removal));
        }
    }
}

int RemovePlannedRecords(const REGION_REMOVAL& removal) {
    REGION* region = removal.region;
    std::uint32_t removed = 0;
    // link holds the place that points to the record, so the head and later records are unlinked
    // alike. After a removal it stays where it is and already leads to the next record, which
    // makes neighbouring removals work.
    for (ELEMENT_RECORD** link = &region->records; *link != nullptr;) {
        ELEMENT_RECORD* record = *link;
        if (removal.records.count(record) != 0) {
            *link = FreeElementRecord(region->kind, record);
            ++removed;
        } else {
            link = &record->next;
        }
    }
    // The records are gone by now, so their number is handed over for the counts.
    DeleteRegionUncounting(region, static_cast<std::int32_t>(removed));
    return static_cast<int>(removed);
}

UNDO_PLAN PlanRemovals(const UNDO_NODE& node) {
    UNDO_PLAN plan;
    for (const LAYER_DATA& data : node.added) {
        const auto layer = static_cast<std::int32_t>(data.layer);
        for (const SUBLAYER* s = data.first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                // Blocks are put aside to be compared as a whole by DeleteAddedBlock, while other
                // regions are matched record by record here.
                if (IsBlockKind(region->kind)) {
                    plan.blocks.push_back({{kUnselectedBank, layer, s->number}, region});
                } else {
                    PlanRegionRemoval(plan, *region, layer, s->number);
                }
            }
        }
    }
    return plan;
}

// Step-and-repeats match by blockId alone, as their added copy has no contents to compare. Text
// blocks match by value, with the short fields first so that contents and properties are walked
// only for a near match.
bool SameBlock(const REGION* region, const REGION* copy) {
    if (region->kind != copy->kind || !region->contents || !copy->contents) {
        return false;
    }
    if (copy->kind == kStepRepeat) {
        return static_cast<const SR_NODE&>(*region->contents).blockId ==
               static_cast<const SR_NODE&>(*copy->contents).blockId;
    }
    const auto& a = static_cast<const TEXT_BLOCK_NODE&>(*region->contents);
    const auto& b = static_cast<const TEXT_BLOCK_NODE&>(*copy->contents);
    return region->dcode == copy->dcode && a.text == b.text && a.fontName == b.fontName &&
           a.origin == b.origin && SameNodeContents(a, b) && SamePropertyLists(a.props, b.props);
}

bool DeleteAddedBlock(const ADDED_BLOCK& block) {
    for (std::uint32_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
        SUBLAYER* sublayer = ExactSublayer(
            Board().banks[bank].entries[static_cast<std::size_t>(block.position.layer)],
            block.position.sublayer);
        for (REGION* region = sublayer != nullptr ? sublayer->chain : nullptr; region != nullptr;
             region = region->next) {
            if (SameBlock(region, block.copy)) {
                // The search must end here: the region is gone, and the loop would read its next
                // pointer.
                DeleteRegion(region);
                return true;
            }
        }
    }
    return false;
}

// Moves the copies into work bank 3, which is empty between commands, counts
// them there and commits them as selected; allocates nothing.
int RestoreRemoved(UNDO_NODE& node) {
    BOARD_DATABASE& board = Board();
    for (LAYER_DATA& data : node.removed) {
        LAYER_ENTRY& target = board.banks[kNewSelectedBank].entries[data.layer & 0xFF];
        MergeLayerEntry(target, data, false, false);
        CountLayerEntryElements(target, false);
        RaiseBankTopLayer({kNewSelectedBank, static_cast<std::int32_t>(data.layer), 0});
    }
    return CommitWorkBanksNoUndo();
}

// Each case that reads the payload needs the type recorded for that kind, as std::get throws on
// another. For kind 9, a pair with first 3 and second 7 reads "Moved back: L7 -> L3".
std::string DataKindMessage(int kind, const UNDO_PAYLOAD& payload, const UndoActionResult& result) {
    if (!result.ok) {
        return "Undo failed";
    }
    switch (kind) {
    case 0:
        return CountText(result.count, "layer", "moved back", false);
    case 2:
        return "Step-and-repeat undone";
    case 3:
        return FormatString("Step-and-repeat restored to %s", result.text);
    case 6:
        return CountText(result.count, "D Code", "restored", false);
    case 7:
        return FormatString("%s re-separated",
                            FormatLayerSetText(std::get<UndoLayerSet>(payload).layers, true));
    case 8:
        return FormatString("%s re-combined",
                            FormatLayerRangesText(std::get<UndoLayerSetPair>(payload).sets));
    case 10:
        return FormatString("%s restored to negative",
                            FormatLayerSetText(std::get<UndoLayerSet>(payload).layers, true));
    case 9: {
        const auto& pair = std::get<UndoLayerPair>(payload);
        return FormatString("Moved back: L%d -> L%d", pair.second, pair.first);
    }
    default:
        return "Undo completed";
    }
}

// Layer cfg bytes, the layer table and D-code shapes are put back right here; other kinds go to
// their registered action. A kind without one gives a failed result, which DataKindMessage turns
// into "Undo failed".
UndoActionResult RunDataAction(int kind, const UNDO_PAYLOAD& payload) {
    BOARD_DATABASE& board = Board();
    if (kind == 5) {
        const auto& bytes = std::get<UndoLayerBytes>(payload);
        for (int layer = 1; layer <= 255; ++layer) {
            WritableLayerDesc(layer).cfg = bytes.cfg[static_cast<std::size_t>(layer)];
        }
        return {};
    }
    if (kind == kUndoLayerTable) {
        const auto& table = std::get<UndoLayerTable>(payload);
        // RecordUndoLayerTable saves from layer 0 up, so the index is the layer number. Entry 0 is
        // skipped, and the size test guards against a shorter table.
        for (int layer = 1; layer <= 255 && layer < std::ssize(table.layers); ++layer) {
            WritableLayerDesc(layer) = table.layers[static_cast<std::size_t>(layer)];
        }
        board.dataChanged = 1;
        return {};
    }
    if (kind == 6) {
        const auto& snapshot = std::get<UndoDCodeSnapshot>(payload);
        for (const UndoDCodeShape& saved : snapshot.shapes) {
            board.dcodes->SetDCodeShape(saved.number, saved.shape);
        }
        board.dataChanged = 1;
        return {true, static_cast<int>(snapshot.shapes.size()), {}};
    }
    const auto it = Actions().find(kind);
    if (it == Actions().end()) {
        return {false, 0, {}};
    }
    UndoActionResult result = it->second(payload);
    if (kind == 0 || kind == 7 || kind == 8 || kind == 10) {
        board.dataChanged = 1;
    }
    return result;
}

int RemovePlanned(const UNDO_PLAN& plan) {
    int removed = 0;
    for (const REGION_REMOVAL& removal : plan.regions) {
        removed += RemovePlannedRecords(removal);
    }
    for (const ADDED_BLOCK& block : plan.blocks) {
        removed += DeleteAddedBlock(block) ? 1 : 0;
    }
    return removed;
}

std::string UndoneText(const UNDO_NODE& node, int removed, int merged,
                       const UndoActionResult& result) {
    std::string text;
    // The lists keep their layer entries after the copies have moved out, so they still tell
    // whether the step held elements. A step that took out 5 and put back 5 reports the 5
    // restored; one that only added reports what was undone.
    if (!node.added.empty() || !node.removed.empty()) {
        text = merged != 0 ? CountText(merged, "element", "restored", false)
                           : CountText(removed, "element", "undone", false);
    }
    if (node.kind >= 0) {
        const std::string message = DataKindMessage(node.kind, node.payload, result);
        text = text.empty() ? message : text + ". " + message;
    }
    return text;
}

} // namespace

UNDO_HISTORY MakeUndoHistory() {
    return UNDO_HISTORY(new UNDO_ARRAY());
}

void UndoHistoryDeleter::operator()(UNDO_ARRAY* undo) const {
    delete undo;
}

void DocumentServices::SetEditStepOpen(bool open) {
    SetUndoStepOpen(open);
}

LAYER_DATA::LAYER_DATA(std::uint32_t number) {
    layer = number;
}

// Frees the copies still owned by the step. The outer loop relies on RemoveSublayer unlinking the
// sublayer from first, and each chain is emptied before its sublayer goes.
LAYER_DATA::~LAYER_DATA() {
    while (SUBLAYER* sublayer = first) {
        while (REGION* region = sublayer->chain) {
            sublayer->chain = region->next;
            FreeRegionContents(*region);
            delete region;
        }
        RemoveSublayer(sublayer);
    }
}

// Registering a kind again replaces its action. Kinds 5, 6 and kUndoLayerTable are handled in
// RunDataAction before it looks here, so an action for them is not called.
void RegisterUndoAction(int kind, UndoAction action) {
    Actions()[kind] = std::move(action);
}

void SetUndoStepOpen(bool open) {
    AssertBoardWritable();
    UNDO_ARRAY& undo = Undo();
    if (open) {
        // Steps do not nest. Opening inside an open step, or with a limit of 0, turns recording
        // off instead, and the close below then drops what the open step had recorded.
        if (!undo.open && undo.limit != 0) {
            undo.open = true;
            undo.current = -1;
            undo.recording = true;
            undo.declined = false;
        } else {
            undo.recording = false;
        }
        return;
    }
    // A step that stopped recording part way holds only some of its changes, and undoing it would
    // leave the board half changed, so it is removed together with its bytes.
    if (undo.open && !undo.recording && undo.current >= 0) {
        undo.used -= undo.nodes[static_cast<std::size_t>(undo.current)]->size;
        undo.nodes.erase(undo.nodes.begin() + undo.current);
    }
    // Read before the flags are reset, but acted on after: UndoLastStep has to run with the step
    // closed and recording off, or its own changes could be recorded.
    const bool takeBack = undo.open && undo.recording && undo.declined;
    undo.open = false;
    undo.current = -1;
    undo.recording = false;
    undo.declined = false;
    if (takeBack) {
        TakeBackDeclinedStep();
    }
}

void RecordUndoCurrentElement(int operation) {
    const BOARD_DATABASE& board = Board();
    const DBP& current = board.currentDbp;
    if (current.region == nullptr || current.element == nullptr) {
        return;
    }
    // During a walk, the original of an element about to change goes to SaveWalkOriginal and is
    // not charged to the step here. Added elements are recorded directly even then.
    if (operation == 1 && board.action.running) {
        SaveWalkOriginal(*current.region, *current.element, board.sourceBank,
                         board.currentElement.layer, board.currentElement.sublayer);
        return;
    }
    Recording([&] {
        RecordCopy(operation, board.currentElement.layer, board.currentElement.sublayer,
                   *current.region, *current.element);
    });
}

void RecordUndoElement(int operation, REGION* region, const ELEMENT_RECORD* record) {
    const POSITION position = GetRegionPosition(region);
    if (operation == 1 && Board().action.running) {
        SaveWalkOriginal(*region, *record, position.bank, position.layer, position.sublayer);
        return;
    }
    Recording([&] { RecordCopy(operation, position.layer, position.sublayer, *region, *record); });
}

void RecordUndoRegion(REGION* region, int operation) {
    const POSITION position = GetRegionPosition(region);
    Recording([&] {
        if (IsBlockKind(region->kind)) {
            RecordBlock(region, operation, position);
            return;
        }
        for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
            // Tested for each record, because a refused charge clears the history. Going on would
            // make CurrentNode start a new node that holds just the remaining records.
            if (!Undo().recording) {
                return;
            }
            RecordCopy(operation, position.layer, position.sublayer, *region, *r);
        }
    });
}

// Takes over the copy whether or not it is recorded. Recording would return without running the
// function when it is off, so that case is caught first and the copy freed.
void RecordUndoSavedCopy(const POSITION& position, std::uint8_t kind, std::uint32_t dcode,
                         ELEMENT_RECORD* copy) {
    if (!Undo().recording) {
        FreeElementRecord(kind, copy);
        return;
    }
    Recording([&] { LinkCopy(1, position, kind, dcode, copy); });
}

void RecordUndoRemovedBlock(const POSITION& position, REGION* block) {
    Recording([&] { RecordBlock(block, 1, position); });
}

void RecordUndoLayerEntry(const LAYER_ENTRY& entry, int operation) {
    for (const SUBLAYER* s = entry.first; s != nullptr && Undo().recording; s = s->next) {
        for (REGION* region = s->chain; region != nullptr; region = region->next) {
            RecordUndoRegion(region, operation);
        }
    }
}

// A step holds one payload, so a second call in the same step replaces the first. Kind 11 is
// stored as 6, so it must carry a D-code snapshot and is undone and reported like one.
void RecordUndoData(int kind, UNDO_PAYLOAD payload) {
    Recording([&] {
        const std::uint32_t bytes = PayloadSize(payload);
        UNDO_NODE* node = Account(bytes);
        if (node != nullptr) {
            node->kind = kind == 11 ? 6 : kind;
            node->payload = std::move(payload);
        }
    });
}

void RecordUndoLayerTable() {
    if (!Undo().recording) {
        // Tested ahead of Recording to spare copying 256 layer descriptions for nothing.
        return;
    }
    UndoLayerTable table;
    table.layers.reserve(256);
    for (int layer = 0; layer <= 255; ++layer) {
        table.layers.push_back(LayerDesc(layer));
    }
    RecordUndoData(kUndoLayerTable, std::move(table));
}

void RecordUndoDCodes(const std::vector<std::int32_t>* numbers) {
    if (!Undo().recording) {
        return;
    }
    UndoDCodeSnapshot snapshot;
    DCODE_TABLE& table = BoardDCodes();
    table.ForEachDCode([&](DIX_DESC& record) {
        const auto number = static_cast<std::int32_t>(record.number);
        // With a list, the D-codes on it are saved whether used or not; with null, those in use.
        const bool wanted = numbers != nullptr ? std::find(numbers->begin(), numbers->end(),
                                                           number) != numbers->end()
                                               : record.IsUsed();
        if (wanted) {
            snapshot.shapes.push_back({number, record.shape});
        }
    });
    RecordUndoData(6, std::move(snapshot));
}

// Must be called before the D-code is created or changed, since it saves the present shape. An
// empty optional notes that the number did not exist, so undo deletes it.
void RecordUndoDCodeDefinition(std::int32_t number) {
    Recording([&] {
        UNDO_NODE* node = Account(64);
        if (node == nullptr) {
            return;
        }
        const DIX_DESC* record = BoardDCodes().FindDCode(number);
        node->defined.emplace_back(
            number, record != nullptr ? std::optional<DC_SHAPE>(record->shape) : std::nullopt);
    });
}

namespace {

// After the step's elements are gone, so that a D-code it made is unused;
// one still in use is kept rather than leave elements without a shape.
void RestoreDefinedDCodes(const UNDO_NODE& node) {
    DCODE_TABLE& table = BoardDCodes();
    // Newest first, so that the oldest saved state wins. If the step created D-code 10 and then
    // reshaped it, the entries are none and shape A; undo sets A, then deletes the D-code.
    for (auto it = node.defined.rbegin(); it != node.defined.rend(); ++it) {
        const auto& [number, shape] = *it;
        const std::uint32_t index = table.GetDCodeIndex(number);
        if (index == kNoDCode) {
            continue;
        }
        if (shape) {
            table.SetDCodeShape(number, *shape);
        } else {
            table.DeleteDCodeIfUnused(index);
        }
    }
}

} // namespace

// Preparation that may run out of memory comes first and leaves the step on the history if it
// does. Then the added elements go out, the removed ones come back, and D-codes defined by the
// step are restored. Returns false when there was no step or memory ran out.
bool UndoLastStep() {
    AssertBoardWritable();
    UNDO_ARRAY& undo = Undo();
    BOARD_DATABASE& board = Board();
    if (undo.nodes.empty()) {
        return false;
    }
    UNDO_NODE& node = *undo.nodes.back();
    const bool hasData = node.kind >= 0;
    UNDO_PLAN plan;
    UndoActionResult result;
    // Data actions that add elements add them to work bank 3; the next
    // command finds the insert bank as it was.
    const BankBytesScope keepBanks;
    try {
        WorkingStatus("Undoing");
        board.insertBank = kNewSelectedBank;
        // D-codes come back before the copies do, so that the restored elements refer to an
        // existing shape.
        RedefineMissingDCodes(node);
        plan = PlanRemovals(node);
        if (hasData) {
            result = RunDataAction(node.kind, node.payload);
        }
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory({}, 0);
        WorkingStatus();
        return false;
    }
    // Nothing below allocates until the step is off the array, so the
    // elements are taken back whole.
    const int removed = RemovePlanned(plan);
    if (removed != 0) {
        board.dataChanged = 1;
    } else {
        BoardViewService().DrawPendingElements();
    }
    const int merged = RestoreRemoved(node);
    RestoreDefinedDCodes(node);
    PruneEmptySublayers();
    RecountBankTopLayers(kAllBanks);
    // The node leaves the history but stays alive to the end of the function, as the message still
    // reads its lists and payload.
    const std::unique_ptr<UNDO_NODE> taken = std::move(undo.nodes.back());
    undo.nodes.pop_back();
    undo.used -= taken->size;
    undo.current = -1;
    // By now the board is back as it was, so failing to build the message is reported but the undo
    // still counts as done.
    try {
        SetStatusText(UndoneText(*taken, removed, merged, result));
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory({}, 0);
    }
    WorkingStatus();
    return true;
}

// Also closes the open step, so the rest of a running command records nothing until a step is
// opened again. The limit, the prompt setting and limitOutcome are kept.
void ClearUndo() {
    AssertBoardWritable();
    UNDO_ARRAY& undo = Undo();
    undo.nodes.clear();
    undo.current = -1;
    undo.open = false;
    undo.recording = false;
    undo.declined = false;
    undo.used = 0;
}

bool HasUndo() {
    return !Undo().nodes.empty();
}

// Caps the limit at kMaxUndoMemory. Nothing is dropped here; a lower limit takes effect at the
// next charge.
void SetUndoMemoryLimit(std::uint32_t bytes) {
    Undo().limit = std::min(bytes, kMaxUndoMemory);
}

std::uint32_t GetUndoMemoryLimit() {
    return Undo().limit;
}

std::uint64_t GetUndoMemoryUsed() {
    return Undo().used;
}

void SetUndoPromptOnLimit(bool prompt) {
    Undo().promptOnLimit = prompt;
}

bool UndoPromptOnLimit() {
    return Undo().promptOnLimit;
}

void ReportUndoLimitOutcome() {
    // The exchange resets the outcome as it reads it, so it is reported once.
    switch (std::exchange(Undo().limitOutcome, UndoLimitOutcome::kNone)) {
    case UndoLimitOutcome::kCannotUndo: {
        const std::string shown = StatusText();
        // The command did change the board, so its own message is kept and the warning added after
        // it. For a step taken back, the text is replaced, as the changes it tells of are gone.
        SetStatusText(shown.empty() ? kCannotUndoText : shown + ". " + kCannotUndoText);
        break;
    }
    case UndoLimitOutcome::kTakenBack:
        SetStatusText(kTakenBackText);
        break;
    case UndoLimitOutcome::kNone:
        break;
    }
}

// Returns the former state for ResumeUndoRecording, so nested pairs leave recording off until the
// outermost resumes. A step closed while suspended is dropped by SetUndoStepOpen.
bool SuspendUndoRecording() {
    const bool saved = Undo().recording;
    Undo().recording = false;
    return saved;
}

void ResumeUndoRecording(bool saved) {
    Undo().recording = saved;
}

// With a limit of 0, SetUndoStepOpen opens no step, so commands run until ResumeUndoLimit record
// nothing and the history stays. Call it between steps: inside an open one, the next charge would
// exceed the limit and could end in clearing the history.
std::uint32_t SuspendUndoLimit() {
    const std::uint32_t saved = Undo().limit;
    Undo().limit = 0;
    return saved;
}

void ResumeUndoLimit(std::uint32_t saved) {
    Undo().limit = saved;
}

// Saves the current element as removed before fn and as added after it, so undo swaps the new
// state for the old. fn must leave the board's current element pointing at the changed record,
// because the second call reads it afresh.
void RecordUndoAround(const std::function<void()>& fn) {
    SetUndoStepOpen(true);
    RecordUndoCurrentElement(1);
    fn();
    RecordUndoCurrentElement(0);
    BoardViewService().JobDataChanged();
    ViewService().RedrawViewIfChanged();
    SetUndoStepOpen(false);
}

} // namespace kv
