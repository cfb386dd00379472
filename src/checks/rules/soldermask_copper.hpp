#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// What the soldermask engine finds on one soldermask layer, list by list in
// the order the soldermask rule reports them. Points are opening centres;
// pairs are the nearest points of the two rims measured.
struct SOLDERMASK_CHECK_RESULT {
    std::vector<lPOINT> covered;
    std::vector<lPOINT> overlapping;
    std::vector<lPOINT> narrow;
    std::vector<lPOINT> missingPad;
    std::vector<lPOINT> offCentre;
    std::vector<END_PTS> minWeb;
    std::vector<END_PTS> innerPadToMask;
    std::vector<END_PTS> outerCopperToMask;
    // Why a step could not run, in the order met.
    std::vector<std::string> messages;
    // Database units; a 0 web or clearance switches that measure off.
    std::uint32_t minOpening = 0;
    std::uint32_t minWebLimit = 0;
    std::uint32_t innerPadToMaskLimit = 0;
    std::uint32_t outerCopperToMaskLimit = 0;
    // The copper layer the openings were matched with; -1 for none.
    std::int32_t copperLayer = -1;
};

// The lowest shown layer of the copper type of the soldermask layer's side,
// or -1.
std::int32_t CopperLayerOfMask(int maskLayer);

// Compares the openings of the soldermask layer with each other and with the
// pads and copper of its copper layer. An opening is reported at most once by
// the point and inner clearance findings; covered openings are listed once
// per opening holding them and take no further part.
void FindSoldermaskCopperViolations(SOLDERMASK_CHECK_RESULT& result, int maskLayer);

} // namespace kv
