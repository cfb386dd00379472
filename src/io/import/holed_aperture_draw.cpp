/*
 * Turns a draw made with a two-part custom aperture into the area that the aperture's body sweeps.
 * HoledOutline checks that the shape is one paint primitive followed by one scratch primitive,
 * both centred on the origin, and hands back the paint record. SweptHoledAperture then picks the
 * sweep from that record's type byte. A shape that fails the check gives nullopt before any
 * geometry is built.
 */
#include "io/import/holed_aperture_draw.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/elements/draw_outline_groups.hpp"
#include "geometry/polygon/draw_outlines.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kv {

namespace {

// A circle or rectangle about the origin, or a round line whose ends lie
// opposite each other about it.
bool IsCentredOutline(std::span<const std::uint8_t> record) {
    // The centre's offset depends on the type: a rectangle has words at bytes 4 and 8, which push
    // its centre to byte 12, while a circle has one word and its centre at byte 8.
    switch (record[1]) {
    case kPrimCircle:
        return PrimitivePoint(record, 8) == ORIGIN;
    case kPrimRect:
        return PrimitivePoint(record, 12) == ORIGIN;
    case kPrimRoundLine: {
        const lPOINT start = PrimitivePoint(record, 8);
        const lPOINT end = PrimitivePoint(record, 16);
        // A line from (-50, 20) to (50, -20) passes; one from (0, 0) to (100, 0) does not.
        return start.x == -end.x && start.y == -end.y;
    }
    default:
        return false;
    }
}

// The paint outline of an outline-and-hole shape; empty for other shapes.
std::span<const std::uint8_t> HoledOutline(const DC_SHAPE& shape) {
    if (shape.VisibleKind() != kShapeCustom || shape.custom == nullptr || shape.rotation != 0) {
        return {};
    }
    std::vector<std::span<const std::uint8_t>> records;
    const bool sound =
        ForEachPrimitive(ViewOf(*shape.custom), [&records](std::span<const std::uint8_t> record) {
            if (record[1] != kPrimGap) {
                records.push_back(record);
            }
            return records.size() <= 2;
        });
    // Gaps are not counted, so exactly two other records must remain, and their order decides
    // which is the outline and which the hole.
    if (!sound || records.size() != 2) {
        return {};
    }
    const std::span<const std::uint8_t> outline = records[0];
    const std::span<const std::uint8_t> hole = records[1];
    const bool isHole = hole[0] == kPrimScratch &&
                        (hole[1] == kPrimCircle || hole[1] == kPrimRect) && IsCentredOutline(hole);
    if (outline[0] != kPrimPaint || !IsCentredOutline(outline) || !isHole) {
        return {};
    }
    return outline;
}

} // namespace

std::optional<GroupListPtr> SweptHoledAperture(const END_PTS& draw, const DC_SHAPE& shape) {
    const std::span<const std::uint8_t> outline = HoledOutline(shape);
    if (outline.empty()) {
        return std::nullopt;
    }
    const std::int32_t size = PrimitiveWord(outline, 4);
    switch (outline[1]) {
    case kPrimRect:
        return MakeDrawOutlineGroup(draw, MakeShape(kShapeRect, size, PrimitiveWord(outline, 8)));
    case kPrimCircle:
        return MakeDrawOutlineGroup(draw, MakeShape(kShapeRound, size, 0));
    default:
        return StadiumSweepGroup(draw, {PrimitivePoint(outline, 8), PrimitivePoint(outline, 16)},
                                 static_cast<std::uint32_t>(size));
    }
}

} // namespace kv
