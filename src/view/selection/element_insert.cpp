/*
 * Turns element records, region groups and point paths into new board elements. The inserting
 * functions set the insertion D-code, reset the sub-layer and hand the record to
 * InsertRecordInLayers, which adds it layer by layer with the new-unselected bank as target. That
 * function does not commit, so its caller must: CommitInserted closes the whole batch as one undo
 * step and shows the count.
 */
#include "view/selection/element_insert.hpp"

#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_record_outlines.hpp"
#include "board/job.hpp"
#include "edit/edit_commit.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/pick_state.hpp"

namespace kv::view {

namespace {

MacroPoint ToMacroPoint(lPOINT p) {
    return MacroPoint{p.x, p.y};
}

// The statement a recorded macro replays the insertion with: the kind and
// its points as the record holds them (an arc's ends relative to its centre).
void RecordInsertion(const ELEMENT_REC& rec) {
    MacroArguments arguments{static_cast<std::int32_t>(rec.kind)};
    switch (rec.kind) {
    case kFlash:
        arguments.push_back(ToMacroPoint(rec.point));
        break;
    case kStraight:
        arguments.push_back(ToMacroPoint(rec.segment.start));
        arguments.push_back(ToMacroPoint(rec.segment.end));
        break;
    case kArc:
        arguments.push_back(ToMacroPoint(rec.arc.start));
        arguments.push_back(ToMacroPoint(rec.arc.end));
        arguments.push_back(ToMacroPoint(rec.arc.centre));
        break;
    // Other kinds are still inserted, but no statement is recorded for them.
    default:
        return;
    }
    FileService().RecordMacroStatementCode(kMacroInsertElement, arguments);
}

// The new elements committed in one undo step and counted.
void CommitInserted(Job& job, std::int32_t added, bool select = false) {
    // With nothing added there is no commit and no count message.
    if (added > 0) {
        CurrentJobScope current(job);
        CommitEditAndRedraw(select);
        ShowCountMessage(added, "element", "inserted", false);
    }
}

} // namespace

std::int32_t InsertRecordInLayers(Job& job, const VIEW_PICK_STATE& pick, ELEMENT_REC& rec,
                                  const SET_OF_SMALL_INTS& layers, bool chooseSublayer) {
    if (!layers.HasAny()) {
        ReportError(kErrLayerNotVisibleForInsert);
        return 0;
    }
    CurrentJobScope current(job);
    BankBytesScope banks;
    job.board.insertBank = kNewUnselectedBank;
    std::int32_t added = 0;
    layers.ForEach([&](int layer) {
        rec.layer = layer;
        if (chooseSublayer) {
            ChooseRecordSublayer(rec, pick.insertAsScratch);
        }
        // Refusals show up in these two counters, so their sum is compared before and after the
        // add. If it stays at 5 the layer took the element; if it goes to 6 the layer is left out
        // of the count.
        const std::uint32_t refused = job.board.refused.outOfRange + job.board.refused.degenerate;
        AddElementFromRecord(rec, true);
        if (job.board.refused.outOfRange + job.board.refused.degenerate == refused) {
            ++added;
        }
    });
    return added;
}

void InsertElementRecord(Job& job, const VIEW_PICK_STATE& pick, ELEMENT_REC& rec,
                         bool chooseSublayer) {
    if (rec.kind >= kNoKind) {
        return;
    }
    rec.dcode = GetInsertDCodeIndex(job, pick);
    rec.sublayer = -1;
    RecordInsertion(rec);
    CommitInserted(job, InsertRecordInLayers(job, pick, rec, LayersForInsert(job), chooseSublayer));
}

std::int32_t InsertRegionList(Job& job, const VIEW_PICK_STATE& pick, GroupListPtr groups) {
    std::int32_t added = 0;
    while (groups != nullptr && !lPOLYGROUP::IsDegenerate(groups.get())) {
        lPOLYGROUP* next = groups->next;
        // The group is cut from the list before the record takes ownership of it; otherwise it
        // would still link to groups that the list owns as well. The saved next pointer then
        // becomes the new head.
        groups->next = nullptr;
        ELEMENT_REC rec;
        rec.kind = kRegionKind;
        rec.group = std::unique_ptr<lPOLYGROUP>(groups.release());
        groups.reset(next);
        rec.dcode = GetInsertDCodeIndex(job, pick);
        rec.sublayer = -1;
        added += InsertRecordInLayers(job, pick, rec, LayersForInsert(job), true);
    }
    CommitInserted(job, added, true);
    return added;
}

std::int32_t InsertTracePath(Job& job, const VIEW_PICK_STATE& pick, std::span<const lPOINT> path) {
    std::int32_t added = 0;
    // The points A, A, B, C give two legs: i = 1 is skipped, i = 2 gives A to B and i = 3 gives B
    // to C. On two insertion layers that counts as 4 elements if none is refused. A path of fewer
    // than two points never enters the loop.
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (path[i] == path[i - 1]) {
            continue;
        }
        ELEMENT_REC rec;
        rec.kind = kStraight;
        rec.segment = {path[i - 1], path[i]};
        rec.dcode = GetInsertDCodeIndex(job, pick);
        rec.sublayer = -1;
        RecordInsertion(rec);
        added += InsertRecordInLayers(job, pick, rec, LayersForInsert(job), true);
    }
    CommitInserted(job, added);
    return added;
}

} // namespace kv::view
