#pragma once

#include "geometry/primitives/element_ref.hpp"

#include <cstdint>

namespace kv {
struct DIX_DESC;
}

namespace kv::view {

// One element as the criteria see it: its REGION and record (null for a
// composite block, judged by its REGION), and whether it lies inside a
// composite block.
struct CRITERION_SUBJECT {
    DBP element{nullptr, nullptr};
    bool insideTextBlock = false;
};

// The criterion code's test alone (criterion_codes.hpp), restrictions
// aside.
bool MatchesCriterionCode(int code, const CRITERION_SUBJECT& subject);

// A straight draw's direction classes.
bool IsOrthogonalDraw(const END_PTS& segment);

// Flashes, draws, arcs and composite blocks carry a D-code.
bool KindHasDCode(std::uint8_t kind);

// The tool number of a routing path, else the D-code number of the REGION's
// D-code; the record of the D-code (null for kinds without one).
int ReferenceDCodeNumber(const REGION& region);
const DIX_DESC* ReferenceDCodeRecord(const REGION& region);
// Flashes, draws, arcs and composite blocks whose D-code shape is of the kind.
bool ReferenceHasDCodeKind(const REGION& region, std::uint8_t kind);

// The element draws clear: an even sub-layer on a layer without the scratch
// flag, or an odd one on a scratch layer.
bool ElementDrawsClear(const REGION& region);

// The pick groups a criterion leaves (bit 0 pads, bit 1 traces and arcs, bit
// 4 polygons, routing paths and components).
std::uint8_t CriterionPickKinds(int code);

} // namespace kv::view
