/*
 * Runs a callback over the element records of a REGION, a sub-layer, a layer entry or a bank and
 * carries out its verdict on the spot: keep, unlink and free, replace, or leave by an exception.
 * The wider walks narrow down to WalkNode, which steps along a chain and finishes each REGION, and
 * to WalkDbps, which edits one record list. The DBP and pair forms share that list loop and differ
 * in who files a replacement. WalkDbps does not finish the REGION itself, so a direct caller of
 * the VisitRegionElements functions has to.
 */
#include "board/walks/dbp_visitors.hpp"

#include "board/edit/undo.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/exceptions.hpp"

#include <utility>

namespace kv {

namespace {

// Finishes the REGION on every exit, also when a verdict or a cancel throws.
class RegionInProgress {
public:
    explicit RegionInProgress(REGION* region) : region_(region) {}
    ~RegionInProgress() {
        if (region_ != nullptr) {
            FinishRegion(region_);
        }
    }
    RegionInProgress(const RegionInProgress&) = delete;
    RegionInProgress& operator=(const RegionInProgress&) = delete;

    // The next REGION of the chain.
    REGION* Finish() { return FinishRegion(std::exchange(region_, nullptr)); }

private:
    // Null once Finish has run, which keeps the destructor from finishing the REGION a second
    // time.
    REGION* region_;
};

enum class FormKind { kDbp, kPair };

// link is looked up anew because the callback has run since it was set. With A, B, C in the list,
// removing B makes A's next point to C while link stays on A's next, ready for C.
void UnlinkRecordAt(REGION* region, ELEMENT_RECORD**& link, ELEMENT_RECORD* record) {
    link = FindRecordLinkIn(region, link, record);
    *link = record->next;
    ++Board().action.pendingChanges;
}

void FreeRecordAt(REGION* region, ELEMENT_RECORD**& link, ELEMENT_RECORD* record) {
    UnlinkRecordAt(region, link, record);
    FreeElementRecord(region->kind, record);
}

// The position is the old REGION's with only the bank exchanged. next is cleared because a record
// refiled as it is still points into the list it came from.
void FileReplacement(const REGION& old, ELEMENT_RECORD* record, std::uint32_t insertBank) {
    POSITION position = GetRegionPosition(&old);
    position.bank = insertBank;
    record->next = nullptr;
    AddRecordToRegion(OpenRegion(position, old.kind, old.dcode), record);
}

// Walks the REGION's records with the verdicts above; call gives the verdict
// of one element's DBP.
template <typename Call>
void WalkDbps(REGION* region, FormKind form, std::uint32_t insertBank, Call call) {
    ELEMENT_RECORD** link = &region->records;
    for (ELEMENT_RECORD* record = region->records; record != nullptr;) {
        // Read before the call, since the verdict may free this record. The callback must
        // therefore not free the following one.
        ELEMENT_RECORD* next = record->next;
        DBP dbp{region, record};
        switch (call(dbp)) {
        case ACT_KEEP:
            link = &record->next;
            break;
        case ACT_STOP:
            return;
        case ACT_CHANGED:
            // A DBP left on its own record refiles that record.
            UnlinkRecordAt(region, link, record);
            // In the DBP form, a new record in the DBP means free the old and file the new; the
            // same record is kept and refiled; a null one means free the old and file nothing,
            // which amounts to a deletion.
            if (form == FormKind::kPair || dbp.element != record) {
                FreeElementRecord(region->kind, record);
            }
            if (form == FormKind::kDbp && dbp.element != nullptr) {
                FileReplacement(*region, dbp.element, insertBank);
            }
            break;
        case ACT_UNDO_DELETE:
            // Undo has to be recorded while the record still exists, so this comes before the fall
            // into the delete case.
            RecordUndoElement(1, region, record);
            [[fallthrough]];
        case ACT_DELETE:
            FreeRecordAt(region, link, record);
            Board().dataChanged = 1;
            break;
        case ACT_ERROR:
            ThrowError("Error");
        case ACT_ABORT:
            ThrowUserCancel();
        default:
            break;
        }
        record = next;
    }
}

// visit is called for each REGION the walk enters; every REGION is finished.
template <typename Visit>
void WalkNode(NODE& node, Visit visit) {
    Board().action.pendingChanges = 0;
    for (REGION* region = node.chain; region != nullptr;) {
        RegionInProgress inProgress(region);
        visit(region);
        // The chain is followed through Finish and not through region->next, because finishing
        // deletes a REGION that the visit has emptied.
        region = inProgress.Finish();
    }
}

} // namespace

void VisitRegionElementsDbp(REGION* region, DbpAction callback, std::uint32_t insertBank) {
    if (IsRegionShown(region)) {
        WalkDbps(region, FormKind::kDbp, insertBank, [&](DBP& dbp) { return callback(dbp); });
    }
}

void VisitRegionElementsPair(REGION* region, PairAction callback) {
    // The bank 0 is a filler: the pair form does not reach FileReplacement.
    WalkDbps(region, FormKind::kPair, 0, [&](DBP& dbp) { return callback(nullptr, &dbp); });
}

void ForEachRecordData(REGION* region, const std::function<void(ELEMENT_RECORD&)>& fn) {
    // next is read after fn returns, so fn may alter the record but not free or unlink it.
    for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
        fn(*record);
    }
}

void VisitSublayerDbp(NODE& node, const DbpAction& callback, std::uint32_t insertBank) {
    WalkNode(node, [&](REGION* region) {
        if (region->kind <= kComponent) {
            CheckUserAbort();
            VisitRegionElementsDbp(region, callback, insertBank);
        }
    });
}

void VisitSublayerPair(NODE& node, const PairAction& callback) {
    WalkNode(node, [&](REGION* region) {
        // Only ACT_STOP counts at REGION level; another verdict, even a delete, just leads on to
        // the elements. ACT_STOP from an element ends that REGION's elements, and the walk
        // continues with the next REGION.
        if (callback(region, nullptr) != ACT_STOP) {
            CheckUserAbort();
            VisitRegionElementsPair(region, callback);
        }
    });
}

void VisitLayerEntryDbp(LAYER_ENTRY& entry, const DbpAction& callback, std::uint32_t insertBank) {
    if (!IsLayerEntryShown(entry)) {
        return;
    }
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr;) {
        SUBLAYER* next = sublayer->next;
        VisitSublayerDbp(*sublayer, callback, insertBank);
        sublayer = next;
    }
}

void VisitLayerEntryPair(LAYER_ENTRY& entry, const PairAction& callback) {
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr;) {
        SUBLAYER* next = sublayer->next;
        VisitSublayerPair(*sublayer, callback);
        sublayer = next;
    }
}

void VisitBankDbp(std::uint32_t bank, const DbpAction& callback, std::uint32_t insertBank) {
    BOARD_DATABASE& board = Board();
    board.changeCount = 0;
    board.insertBank = static_cast<std::uint8_t>(insertBank);
    ELEMENT_BANK& b = board.banks[bank];
    for (int layer = 1; layer <= b.highestUsedLayer; ++layer) {
        VisitLayerEntryDbp(b.entries[static_cast<std::size_t>(layer)], callback, insertBank);
    }
}

void VisitLayerSetPair(std::uint32_t bank, const SET_OF_SMALL_INTS& layers,
                       const PairAction& callback) {
    for (int layer = 0; layers.Next(layer);) {
        VisitLayerEntryPair(Board().banks[bank].entries[static_cast<std::size_t>(layer & 0xFF)],
                            callback);
    }
}

// The change count is cleared once here and not in VisitLayerSetPair, so it covers both banks
// together.
void VisitBanksPair(const SET_OF_SMALL_INTS& layers, const PairAction& callback) {
    Board().changeCount = 0;
    VisitLayerSetPair(kUnselectedBank, layers, callback);
    VisitLayerSetPair(kSelectedBank, layers, callback);
}

} // namespace kv
