/*
 * Turns a box into a flash record by finding or making a rectangle D-code of its width and height.
 * The kind is set only once a D-code is there, which lets InsertFrameSizedPad read the kind as the
 * sign of success.
 */
#include "app/frame/frame_pad_record.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "view/selection/current_state.hpp"

#include <cstdint>

namespace kv {

namespace {

// Where a new frame-sized D-code is numbered from.
constexpr std::int32_t kFramePadDCodeStart = 10;

} // namespace

ELEMENT_REC& MakeFramePadRecord(Job& job, ELEMENT_REC& rec, const lRECT& box) {
    rec = ELEMENT_REC{};
    DCODE_TABLE& table = *job.board.dcodes;
    const DC_SHAPE shape = MakeShape(kShapeRect, box.maxx - box.minx, box.maxy - box.miny);
    rec.dcode = DCodeForShape(table, shape, kGenEqualAnyFree, kFramePadDCodeStart, 0, 0, false);
    if (rec.dcode == kNoDCode) {
        return rec;
    }
    rec.kind = kFlash;
    // The record holds the D-code's table index, but the current D-code is set by its number,
    // hence the lookup.
    view::SetCurrentDCode(job, static_cast<std::int32_t>(table.Record(rec.dcode).number));
    rec.point = box.Centre();
    return rec;
}

} // namespace kv
