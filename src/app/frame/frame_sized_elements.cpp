/*
 * Inserts the frame's rectangle as a region, an outline or a pad. The region and the pad are each
 * one record given to InsertElementRecord; the outline is inserted side by side into a set of
 * layers and committed once at the end. The region and the outline record their own macro
 * statement first, the pad does not.
 */
#include "app/frame/frame_sized_elements.hpp"

#include "app/frame/frame_macro_codes.hpp"
#include "app/frame/frame_pad_record.hpp"
#include "app/frame/layer_visibility.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "edit/edit_commit.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/recording_pause.hpp"
#include "geometry/records/poly_group.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/selection/element_insert.hpp"
#include "view/selection/pick_state.hpp"

#include <memory>

namespace kv {

namespace {

// The insertion's own statement stays out: the frame-sized one replays it.
void InsertWithoutStatement(Job& job, ELEMENT_REC& rec) {
    // The pause lasts until this function returns, so the caller's own statement has to be
    // recorded outside it.
    CRecordingPause pause;
    view::InsertElementRecord(job, view::ThePickState(), rec, true);
}

} // namespace

void InsertFrameSizedPolygon(Job& job) {
    FileService().RecordMacroStatementCode(kMacroInsertFrameSizedPolygon, {});
    ELEMENT_REC rec;
    rec.kind = kRegionKind;
    rec.group = std::make_unique<lPOLYGROUP>(lPOLY(view::TheFrame().rect));
    InsertWithoutStatement(job, rec);
}

void InsertFrameSizedContour(Job& job) {
    FileService().RecordMacroStatementCode(kMacroInsertFrameSizedContour, {});
    const view::VIEW_PICK_STATE& pick = view::ThePickState();
    // The active layer group is not kept apart from the insertion layers.
    const SET_OF_SMALL_INTS layers = VisibleLayersOfLayerGroup(job, SET_OF_SMALL_INTS{});
    ELEMENT_REC rec;
    rec.kind = kStraight;
    rec.dcode = view::GetInsertDCodeIndex(job, pick);
    rec.sublayer = -1;
    view::TheFrame().rect.ForEachSide([&](const END_PTS& side) {
        // One record serves all the sides; only its segment changes, so kind and D-code stay the
        // same.
        rec.segment = side;
        view::InsertRecordInLayers(job, pick, rec, layers, true);
    });
    // CommitEditAndRedraw takes no job, so the given one is made current for the call. Committing
    // after the loop keeps the sides together as one edit.
    CurrentJobScope current(job);
    CommitEditAndRedraw(false);
}

void InsertFrameSizedPad(Job& job) {
    ELEMENT_REC rec;
    MakeFramePadRecord(job, rec, view::TheFrame().rect);
    if (rec.kind == kFlash) {
        view::InsertElementRecord(job, view::ThePickState(), rec, true);
    }
}

} // namespace kv
