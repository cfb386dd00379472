/*
 * Turns the packed option words and typed sizes of the DFM parameters into the flat DFM_RULES that
 * a run works from. A command takes every switch and limit from the parameters, while a script
 * method starts from switched-off defaults and fills in its own rule afterwards. Both results are
 * plain values without a link back to the parameters, so a later change of the settings does not
 * reach them.
 */
#include "checks/run/dfm_rules.hpp"

namespace kv {

namespace {

// Bits count from 0 at the low end: for the word 18, bits 1 and 4 are set, so Bit(18, 4) is true
// and Bit(18, 0) is false.
bool Bit(std::uint32_t word, int bit) {
    return ((word >> bit) & 1U) != 0;
}

} // namespace

DFM_RULES DfmRulesFromParameters(const DFM_PARAMETERS& p) {
    DFM_RULES r;
    const std::uint32_t spacingOptions = p.spacingViolationsOptions;
    r.spacingOn = Bit(p.activeRules, 1);
    r.betweenAreas = Bit(spacingOptions, 0);
    r.withinArea = Bit(spacingOptions, 5);
    r.withinAny = Bit(spacingOptions, 4);
    r.openTraps = Bit(spacingOptions, 1);
    r.closedTraps = Bit(spacingOptions, 3);
    // Read from the general options word, not from the spacing options like its neighbours.
    r.connectedAreas = Bit(p.options, 4);
    r.spacing = p.spacingViolation.ToDatabaseSize();
    r.withinSpacing = p.spacingSameAny.ToDatabaseSize();
    r.openTrap = p.openAcidTrap;
    r.closedTrap = p.closedAcidTrap;
    r.swell = p.acidTrapCorrectionSwell;
    r.aspectRatio = p.acidTrapAspectRatio;
    r.widthOn = Bit(p.activeRules, 0);
    r.featureSize = p.widthViolation.ToDatabaseSize();
    r.sliverSize = p.sliverViolation.ToDatabaseSize();
    // The method sits in bits 1 and 2, above an unrelated bit 0: both 4 and 5 give 2, feature size
    // and slivers.
    r.widthMethod = (p.widthViolationsOptions >> 1) & 3;
    r.drillOn = Bit(p.activeRules, 2);
    r.annularRing = Bit(p.drillRules, 0);
    r.clearance = Bit(p.drillRules, 1);
    r.nonplatedClearance = Bit(p.drillRules, 3);
    r.minimumDrill = Bit(p.drillRules, 2);
    r.doubleHits = Bit(p.drillRules, 4);
    r.holeSpacingOn = Bit(p.drillRules, 5);
    r.annularRingOuter = p.annularRingOuter;
    r.annularRingInner = p.annularRingPlane;
    r.clearanceOuter = p.drillClearanceOuter;
    r.clearanceInner = p.drillClearanceInner;
    r.nonplatedClearanceSize = p.drillClearanceNonplated.ToDatabaseSize();
    r.minimumDrillSize = p.minDrillSize.ToDatabaseSize();
    r.holeSpacing = p.holeSpacing.ToDatabaseSize();
    r.holeSpacingLarge = p.holeSpacingLarge.ToDatabaseSize();
    r.largeHoleDiameter = p.hsDiamLarge.ToDatabaseSize();
    r.thermalOn = Bit(p.activeRules, 3);
    r.thermalSpoke = p.minThermalSpoke.ToDatabase();
    r.soldermaskOn = Bit(p.activeRules, 4);
    r.soldermaskValues[0] = p.minSoldermaskWidth.ToDatabase();
    r.soldermaskValues[1] = p.soldermaskWeb.ToDatabase();
    r.soldermaskValues[2] = p.innerPadToMask.ToDatabase();
    r.soldermaskValues[3] = p.outerCopperToMask.ToDatabase();
    r.tombstoneOn = Bit(p.activeRules, 5);
    r.tombstoneExcess = p.tombstoneExcess;
    r.tombstoneSilkscreen = p.tombstoneSilkscreen != 0;
    r.insideFrame = (p.options & kDfmInsideFrame) != 0;
    r.markerLayers = (p.options & kDfmMarkerLayers) != 0;
    // Without this bit the budget keeps its default, the largest 32-bit value, and errorLimit is
    // ignored.
    if ((p.options & kDfmStopAfter) != 0) {
        r.errorBudget = p.errorLimit;
    }
    return r;
}

DFM_RULES DfmRulesForScript(const DFM_SCRIPT_OPTIONS& options, const DFM_PARAMETERS& p) {
    DFM_RULES r;
    r.errorBudget = options.errorBudget;
    r.insideFrame = options.insideFrame;
    r.bolCheck = options.bolCheck;
    r.markerLayers = options.markerLayers;
    r.connectedAreas = options.connectedAreas;
    // These two switches come from the settings because a script's options have no field for them.
    r.doubleHits = Bit(p.drillRules, 4);
    r.holeSpacingOn = Bit(p.drillRules, 5);
    r.nonplatedClearanceSize = p.drillClearanceNonplated.ToDatabaseSize();
    r.minimumDrillSize = p.minDrillSize.ToDatabaseSize();
    r.holeSpacing = p.holeSpacing.ToDatabaseSize();
    r.holeSpacingLarge = p.holeSpacingLarge.ToDatabaseSize();
    r.largeHoleDiameter = p.hsDiamLarge.ToDatabaseSize();
    r.scriptMode = true;
    return r;
}

} // namespace kv
