#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>

namespace kv {

struct DC_SHAPE;

// How a pad's reach is shaped for the crossing pass.
enum PadReachType : std::uint8_t {
    kReachRound = 0,
    kReachRect = 1,
    kReachOblongX = 2,
    kReachOblongY = 3,
    kReachUnsupported = 9,
};

// The searched pad: its reach type and half extents ((w + 1) / 2, (h + 1) / 2).
struct CROSSING_PAD {
    PadReachType type = kReachUnsupported;
    std::int32_t halfWidth = 0;
    std::int32_t halfHeight = 0;
};

// The pad as the crossing pass sees it; false (type unsupported) for a target
// and, when strict or offset from its origin, a custom shape; strict also
// refuses every kind without a reach shape of its own.
bool ClassifyPadKindForCrossing(const DC_SHAPE& shape, bool strict, CROSSING_PAD& pad);

// Where a trace centre line touches the pad: the pad grown by the trace's half
// width. Type 1 is the grown box, types 2 and 3 a stadium whose straight part
// runs sx (sy) either side of the centre, type 0 a circle of radius r.
struct PAD_REACH {
    PadReachType type = kReachUnsupported;
    std::int32_t reachX = 0;
    std::int32_t reachY = 0;
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    std::int32_t r = 0;
};

// False when the grown pad has a negative reach.
bool MakePadReach(const CROSSING_PAD& pad, std::int32_t halfTrace, PAD_REACH& reach);
// The reach grown by a margin, each straight part clamped at 0.
PAD_REACH GrowPadReach(const PAD_REACH& reach, std::int32_t margin);
bool PointInPadReach(const PAD_REACH& reach, lPOINT centre, lPOINT point);
// The parameters t0 <= t1 of a + t (b - a) between which the line through a
// and b lies in the reach of the pad at centre; false when it misses. a and b
// must differ.
bool LineReachInterval(const PAD_REACH& reach, lPOINT centre, lPOINT a, lPOINT b, double& t0,
                       double& t1);

} // namespace kv
