#pragma once

#include "board/store/board_storage.hpp"
#include "board/walks/action_loop.hpp"

#include <cstdint>

namespace kv {

class DCODE_TABLE;
struct lPOLYGROUP;

// The per-element steps of the selection conversion that replace the current
// polygon by draws and flashes, filed where the walk files new elements.

// Makes the class-1 F D-code of size 0, numbered from `start`, and forgets
// the class-2 one, so the holes of the run get theirs on first need; false
// after error 94.
bool EnsureFillDCode(DCODE_TABLE& table, std::int32_t start);
// The group's outline drawn at the position with the class-1 F D-code, its
// holes with the class-2 one, made on first need from `start`; false (error
// 94 reported) when it cannot be made.
bool DrawGroupAsFTraces(const POSITION& position, DCODE_TABLE& table, std::int32_t start,
                        const lPOLYGROUP& group);
// The current polygon replaced by DrawGroupAsFTraces; an abort when a D-code
// cannot be made.
ACT_V DrawCurrentPolygonAsFTraces(DCODE_TABLE& table, std::int32_t start);

// The fill of a polygon by traces of a round D-code.
struct TRACE_FILL {
    std::uint32_t dcode;
    std::int32_t number;
    // The D-code's width.
    std::int32_t width;
};
// The polygon shrunk by the width is drawn round and hatched, lines the width
// less a small overlap apart. A polygon too small asks warning 29 (go on
// keeps it), neckdowns warning 30; No aborts.
ACT_V FillCurrentPolygonWithTraces(const TRACE_FILL& fill);

// How a skeleton is drawn: every branch, the backbone, or its free ends as
// flashes.
enum class SkeletonMethod : std::uint8_t { Complete = 0, Backbone = 1, EndPoints = 2 };
// The medial axis drawn with the D-code; branches up to the brush width are
// dropped from the backbone. When the Voronoi kit fails the polygon stays and
// `failed` is set.
ACT_V DrawCurrentPolygonSkeleton(std::uint32_t dcode, SkeletonMethod method,
                                 std::int32_t brushWidth, bool& failed);

} // namespace kv
