/*
 * Draws obround and cross flashes as strokes of a round aperture, each a MoveTo followed by a
 * DrawTo.
 */
#include "board/aperture_shape.hpp"
#include "board/board_storage.hpp"
#include "board/dcode_table.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "io/gerber/gerber_writer.hpp"

#include <cstdlib>

namespace kv {

namespace {

constexpr int kErrBadCrossShape = 116;

} // namespace

void GERBER_WRITER::WriteObroundStroke(const DC_SHAPE& shape, lPOINT at) {
    // The round ends add the rest of the size. For 60 by 25 the length is 35 and back is 17, so
    // the stroke runs from -17 to +18 and the odd unit is kept.
    const std::int32_t length = std::abs(shape.x - shape.y);
    const std::int32_t back = length / 2;
    const lPOINT axis = shape.x >= shape.y ? lPOINT{1, 0} : lPOINT{0, 1};
    MoveTo({at.x - back * axis.x, at.y - back * axis.y});
    DrawTo({at.x + (length - back) * axis.x, at.y + (length - back) * axis.y});
}

void GERBER_WRITER::WriteCrossFlashes(const REGION& region, const DC_SHAPE& shape) {
    // y holds the D-code number of the pen, x the full span. Span 100 with a pen of 20 gives a
    // length of 80.
    const DC_SHAPE* stroke = BoardDCodes().GetDCodeShape(shape.y);
    const std::int32_t length = stroke == nullptr ? 0 : shape.x - stroke->x;
    if (stroke == nullptr || stroke->VisibleKind() != kShapeRound || length < 1) {
        throw QXT_EXCEPTION(kErrBadCrossShape);
    }
    if (shape.y != aperture_) {
        SelectAperture(shape.y);
    }
    const std::int32_t back = length / 2;
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        const lPOINT at = static_cast<const FLASH_RECORD&>(*e).point;
        MoveTo({at.x - back, at.y});
        DrawTo({at.x + length - back, at.y});
        MoveTo({at.x, at.y - back});
        DrawTo({at.x, at.y + length - back});
    }
}

} // namespace kv
