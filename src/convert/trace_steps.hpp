#pragma once

#include "board/walks/action_loop.hpp"

#include <cstdint>

namespace kv {

class DCODE_TABLE;

// The per-element steps of the selection conversion that replace the current
// polygon by draws and flashes, filed where the walk files new elements.

// The outline drawn with the class-1 F D-code, the holes with the class-2
// one, made on first need from `start` (error 94 and an abort when it cannot
// be made).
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
