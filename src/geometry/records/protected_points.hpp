#pragma once

#include "geometry/records/poly_record.hpp"

#include <vector>

namespace kv {

// The points at which the polygon being normalised touches itself, sorted by
// x then y. Normalisation and clean-up never remove a vertex there.
// Each thread normalises with its own.
extern thread_local std::vector<lPOINT> ProtectedPoints;

void BuildProtectedPoints(const lPOLY& poly);
void ClearProtectedPoints();
bool IsProtectedPoint(lPOINT p);

} // namespace kv
