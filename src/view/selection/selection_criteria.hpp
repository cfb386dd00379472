#pragma once

#include "geometry/primitives/element_ref.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>

namespace kv {
struct DIX_DESC;
class Job;
} // namespace kv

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

// The current state's net and custom-property restrictions, then its
// criterion (criteria tests of the selection and the picks).
bool ElementMatchesCriterion(Job& job, const CRITERION_SUBJECT& subject);
// Whether a REGION may hold matching elements at all: not a step-and-repeat
// block, and its D-code passes the D-code or tool restriction.
bool RegionPassesCriteria(Job& job, const REGION& region);

// A straight draw's direction classes.
bool IsOrthogonalDraw(const END_PTS& segment);

// The record's net word; kNoNet for kinds without one and for a block.
std::int32_t ElementNetWord(const DBP& element);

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
