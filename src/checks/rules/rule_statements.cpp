/*
 * Records the settings of a DFM check as a macro statement, with one function for each kind of
 * check. Layers, rule values and report file are read from the run, so its rules must be final
 * before the call. The values carry no names, so their order in each list is part of the
 * statement.
 */
#include "checks/rules/rule_statements.hpp"

#include "checks/params/flag_packing.hpp"
#include "checks/run/dfm_run.hpp"
#include "foundation/files/file_services.hpp"

namespace kv {

namespace {

std::int32_t FrameOption(const DFM_RUN& run) {
    return run.rules.insideFrame ? kScriptInsideFrame : 0;
}

// A check that is off is written as 0: a spacing of 150 with betweenAreas off is recorded as 0.
std::int32_t WhenOn(bool on, std::int32_t value) {
    return on ? value : 0;
}

} // namespace

void RecordSpacingStatement(const DFM_RUN& run) {
    const DFM_RULES& r = run.rules;
    FileService().RecordMacroStatementCode(
        kMacroDfmSpacingViolations,
        {run.layers.ToText(), FrameOption(run), WhenOn(r.betweenAreas, r.spacing),
         WhenOn(r.openTraps, r.openTrap), WhenOn(r.closedTraps, r.closedTrap), r.swell,
         r.aspectRatio, run.reportFile});
}

void RecordWidthStatement(const DFM_RUN& run) {
    const DFM_RULES& r = run.rules;
    FileService().RecordMacroStatementCode(kMacroDfmWidthViolations,
                                           {run.layers.ToText(), FrameOption(run), r.featureSize,
                                            r.sliverSize, r.widthMethod, run.reportFile});
}

void RecordDrillStatement(const DFM_RUN& run) {
    const DFM_RULES& r = run.rules;
    // Five switches share one number, so their order here fixes which bit each one has.
    const auto what = static_cast<std::int32_t>(PackFlags(
        {r.annularRing, r.clearance, r.nonplatedClearance, r.minimumDrill, r.doubleHits}));
    FileService().RecordMacroStatementCode(
        kMacroDfmDrill, {run.layers.ToText(), FrameOption(run), what, r.annularRingOuter,
                         r.annularRingInner, r.clearanceOuter, r.clearanceInner,
                         r.nonplatedClearanceSize, r.minimumDrillSize, run.reportFile});
}

void RecordFindMinimumStatement(const DFM_RUN& run, bool feature) {
    // The outline option follows the bolCheck switch, whether or not any board outline was found.
    const std::int32_t options = FrameOption(run) | (run.rules.bolCheck ? kScriptBolCheck : 0);
    FileService().RecordMacroStatementCode(kMacroDfmFindMinimum,
                                           {feature, run.layers.ToText(), options, run.reportFile});
}

} // namespace kv
