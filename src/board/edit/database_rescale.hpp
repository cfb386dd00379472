#pragma once

#include "board/store/board_storage.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>

namespace kv {

// Scaling the whole job by one factor: a change of unit family (2.54 or its
// inverse) or of resolution (10 or 0.1). Elements go through the point
// transform `ScaleByJobFactor`, which scales by `JobScaleFactor()` and rounds
// half away from zero.

double JobScaleFactor();
void SetJobScaleFactor(double factor);
void ScaleByJobFactor(DPOINT& p);

// Every D-code shape scaled, or none: the number of the first D-code whose
// shape cannot be scaled (the table untouched), 0 when all were. Tool shapes
// keep their tool; the tool table is scaled on its own.
std::int32_t ScaleDCodeShapes(double factor);

// The arc, relative to its centre, through the installed transform; false,
// the arc spoilt, when it left the range or collapsed. An arc of more than
// half a turn whose ends meet becomes a full circle.
bool RescaleArc(lARC& arc);

// Every element of the chain through the installed transform. An arc that
// cannot stay an arc becomes a straight draw or a flash with its D-code, in a
// new group of the same chain; what collapses is removed, with the groups and
// blocks it empties.
void RescaleSublayerElements(NODE& node);

// The D-codes (all or nothing; error 75 "Can't scale D%d" names the first
// that cannot be scaled, and then nothing changes), the tool table and every
// element of all four banks, by JobScaleFactor(). Returns false only for the
// D-code refusal.
bool RescaleBoardData();

} // namespace kv
