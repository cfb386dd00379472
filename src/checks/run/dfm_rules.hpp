#pragma once

#include "checks/params/dfm_parameters.hpp"

#include <cstdint>
#include <limits>

namespace kv {

// The switches and limits of every rule as a run uses them, lengths in
// database units (-1 for a size whose units are unknown or negative).
struct DFM_RULES {
    bool spacingOn = false;
    bool betweenAreas = false;
    bool withinArea = false;
    bool withinAny = false;
    bool openTraps = false;
    bool closedTraps = false;
    bool connectedAreas = false;
    std::int32_t spacing = 0;
    std::int32_t withinSpacing = 0;
    std::int32_t openTrap = 0;
    std::int32_t closedTrap = 0;
    std::int32_t swell = 0;
    double aspectRatio = 0;
    bool bolCheck = false;
    std::int32_t bolLayer = 0;
    bool widthOn = false;
    std::int32_t featureSize = 0;
    std::int32_t sliverSize = 0;
    // 0 feature size, 1 slivers only, 2 both.
    std::int32_t widthMethod = 0;
    bool drillOn = false;
    bool annularRing = false;
    bool clearance = false;
    bool nonplatedClearance = false;
    bool minimumDrill = false;
    bool doubleHits = false;
    bool holeSpacingOn = false;
    std::int32_t annularRingOuter = 0;
    std::int32_t annularRingInner = 0;
    std::int32_t clearanceOuter = 0;
    std::int32_t clearanceInner = 0;
    std::int32_t nonplatedClearanceSize = 0;
    std::int32_t minimumDrillSize = 0;
    std::int32_t holeSpacing = 0;
    std::int32_t holeSpacingLarge = 0;
    std::int32_t largeHoleDiameter = 0;
    bool thermalOn = false;
    std::int32_t thermalSpoke = 0;
    bool soldermaskOn = false;
    // Opening, web, inner pad to mask, outer copper to mask.
    std::int32_t soldermaskValues[4] = {};
    bool tombstoneOn = false;
    // Percent of copper one pad may have over the other.
    double tombstoneExcess = 10.0;
    bool tombstoneSilkscreen = false;
    bool scriptMode = false;
    bool insideFrame = false;
    // Additional error markers in layers of their own.
    bool markerLayers = false;
    // Errors a run may record before it stops.
    std::int32_t errorBudget = std::numeric_limits<std::int32_t>::max();
};

// Some part of the spacing rule is on: between areas, or within an area
// with any gap or a kind of acid trap.
inline bool SpacingPartsOn(const DFM_RULES& r) {
    return r.betweenAreas || (r.withinArea && (r.withinAny || r.openTraps || r.closedTraps));
}

// The rules of the settings' parameters, as the DFM commands run them.
DFM_RULES DfmRulesFromParameters(const DFM_PARAMETERS& parameters);

// Bits of a DFM script method's Options, as its recorded statement writes
// them.
enum DfmScriptOption : std::int32_t {
    kScriptInsideFrame = 1,
    // Find Minimum Spacing only.
    kScriptBolCheck = 2,
};

// What a script method's arguments give its run.
struct DFM_SCRIPT_OPTIONS {
    std::int32_t errorBudget = std::numeric_limits<std::int32_t>::max();
    bool insideFrame = false;
    bool bolCheck = false;
    bool markerLayers = false;
    bool connectedAreas = false;
};

// The rules of a script method's run: the options, the double-hit and
// hole-spacing switches with the non-plated clearance, the minimum drill size
// and the hole-spacing values from the parameters, every rule switched off
// and script mode set. The method switches on and sizes its own rule.
DFM_RULES DfmRulesForScript(const DFM_SCRIPT_OPTIONS& options, const DFM_PARAMETERS& parameters);

} // namespace kv
