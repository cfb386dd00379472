#pragma once

#include "foundation/numbers/unit_values.hpp"

#include <cstdint>

namespace kv {

class CAM_SETTINGS;

// Bits of DFM_PARAMETERS::options that the DFM sheets' Options page sets.
enum DfmOptionBit : std::uint8_t {
    kDfmInsideFrame = 0x01,
    kDfmStopAfter = 0x02,
    kDfmShowReport = 0x04,
    kDfmMarkerLayers = 0x08,
    // Find Minimum Spacing's "connected copper areas"; its BOL check is
    // kDfmShowReport, one stored flag for both.
    kDfmConnectedAreas = 0x10,
};

// The rules of every DFM check as the settings record keeps them. Pages, runs
// and the parameters file copy the record through this value, so that a
// change is applied whole or not at all. Lengths in i32 fields are database
// units.
struct DFM_PARAMETERS {
    std::uint8_t options = 0;
    std::uint32_t activeRules = 0;
    std::uint8_t spacingViolationsOptions = 0;
    std::uint8_t widthViolationsOptions = 0;
    std::uint32_t drillRules = 0;
    DIM_UNITS spacingViolation;
    DIM_UNITS spacingSameAny;
    std::int32_t openAcidTrap = 0;
    double acidTrapAspectRatio = 0;
    std::int32_t closedAcidTrap = 0;
    std::int32_t acidTrapCorrectionSwell = 0;
    DIM_UNITS widthViolation;
    DIM_UNITS sliverViolation;
    std::int32_t annularRingOuter = 0;
    std::int32_t annularRingPlane = 0;
    std::int32_t drillClearanceOuter = 0;
    std::int32_t drillClearanceInner = 0;
    DIM_UNITS drillClearanceNonplated;
    DIM_UNITS minDrillSize;
    DIM_UNITS minThermalSpoke;
    DIM_UNITS minSoldermaskWidth;
    DIM_UNITS holeSpacing;
    DIM_UNITS holeSpacingLarge;
    DIM_UNITS hsDiamLarge;
    // Not in the parameters file.
    std::int32_t errorLimit = 0;
    DIM_UNITS soldermaskWeb;
    DIM_UNITS innerPadToMask;
    DIM_UNITS outerCopperToMask;
    double tombstoneExcess = 0;
    std::uint8_t tombstoneSilkscreen = 0;
};

DFM_PARAMETERS LoadDFMParameters(const CAM_SETTINGS& settings);
void StoreDFMParameters(const DFM_PARAMETERS& parameters, CAM_SETTINGS& settings);

} // namespace kv
