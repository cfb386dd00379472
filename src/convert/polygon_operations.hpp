#pragma once

#include <cstdint>

namespace kv {

// The operation numbers of the selection conversion; 11 is not used.
enum PolygonOperation : int {
    kOpFTracesToPolygons = 0,
    kOpPolygonsToFTraces = 1,
    kOpMakeWellFormed = 2,
    kOpChordsToArcs = 3,
    kOpArcsToChords = 4,
    kOpPolygonsToStrips = 5,
    kOpSeparateHoles = 6,
    kOpAttachHoles = 7,
    kOpFillWithTraces = 8,
    kOpSkeletons = 9,
    kOpInscribedPads = 10,
    kOpRoundChamfers = 12,
    kOpCombineShortStraights = 13,
    kOpOffset = 14,
};

// What a selection conversion made: the elements produced and merged into the
// board, and the elements it acted on; -1 each after a failure.
struct CONVERSION_COUNTS {
    std::int32_t produced = 0;
    std::int32_t acted = 0;

    friend bool operator==(const CONVERSION_COUNTS&, const CONVERSION_COUNTS&) = default;
};

} // namespace kv
