/*
 * Implements the DFM methods that scripts call and binds them to their names. Each method silences
 * messages, resets the error number and count, reads its arguments by position, fills in the rules
 * and runs them on the current job. Finish then writes the violation file and sets the item count
 * from the markers the run left behind. An argument refused by a length or range check ends the
 * method before a run exists, so the job's markers stay as they were and the count stays 0.
 */
#include "checks/script/dfm_members.hpp"

#include "automation/script_arguments.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "checks/params/dfm_parameters.hpp"
#include "checks/params/flag_packing.hpp"
#include "checks/rules/drill_rule.hpp"
#include "checks/rules/minimum_values.hpp"
#include "checks/rules/spacing_width_rules.hpp"
#include "checks/run/dfm_results.hpp"
#include "checks/run/dfm_rules.hpp"
#include "checks/run/dfm_run.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_object_fields.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kv {

namespace {

// The methods run without messages: the results stay in the marker list
// for the violation file, and no window opens.
class MESSAGES_OFF {
public:
    // Level 0 is what makes the results display leave the markers in the list, where Finish reads
    // them. The methods declare this object first, so it is destroyed last and the caller's level
    // returns on every way out, early returns and exceptions included.
    MESSAGES_OFF() : saved_(MessageLevel()) { SetMessageLevel(0); }
    ~MESSAGES_OFF() { SetMessageLevel(saved_); }
    MESSAGES_OFF(const MESSAGES_OFF&) = delete;
    MESSAGES_OFF& operator=(const MESSAGES_OFF&) = delete;

private:
    signed char saved_;
};

// Every method begins so: no error, no count.
void BeginMember(ScriptObjectFields& fields) {
    SetLastErrorNumber(kErrNone);
    fields.lastItemCount = 0;
}

SET_OF_SMALL_INTS LayersOf(const ScriptVariant& text) {
    SET_OF_SMALL_INTS layers;
    ParseLayerList(layers, text.ToText().c_str());
    return layers;
}

// The lengths in display units as database units; empty after the first
// refused one (its error reported).
template <std::size_t N>
std::optional<std::array<std::int32_t, N>> Lengths(DispatchArguments arguments, std::size_t first) {
    // Reads N arguments in a row: Lengths<4>(arguments, 2) converts arguments 2 to 5.
    std::array<std::int32_t, N> lengths{};
    for (std::size_t i = 0; i < N; ++i) {
        const std::optional<std::int32_t> length =
            ConvertScriptLength(arguments[first + i].ToDouble());
        if (!length) {
            return std::nullopt;
        }
        lengths[i] = *length;
    }
    return lengths;
}

DFM_RULES ScriptRules(std::int32_t options, bool bolCheck, const DFM_PARAMETERS& parameters) {
    DFM_SCRIPT_OPTIONS scriptOptions;
    scriptOptions.insideFrame = (options & kScriptInsideFrame) != 0;
    // The bit counts only for a method that passes bolCheck as true; the others pass false, and a
    // set bit has no effect there.
    scriptOptions.bolCheck = bolCheck && (options & kScriptBolCheck) != 0;
    return DfmRulesForScript(scriptOptions, parameters);
}

// The run's end for a script: the violation file and the count.
ScriptVariant Finish(ScriptObjectFields& fields, Job& job, const std::string& path) {
    // The count is set whether or not the file could be written.
    WriteScriptViolationFile(job.markers, path);
    fields.lastItemCount = CountViolationMarkers(job.markers);
    return ScriptVariant();
}

ScriptVariant SpacingViolations(ScriptObjectFields& fields, DispatchArguments arguments) {
    const MESSAGES_OFF quiet;
    BeginMember(fields);
    const SET_OF_SMALL_INTS layers = LayersOf(arguments[0]);
    const DFM_PARAMETERS parameters = LoadDFMParameters(CamSettings());
    DFM_RULES rules = ScriptRules(arguments[1].ToLong(), false, parameters);
    const auto lengths = Lengths<4>(arguments, 2);
    if (!lengths) {
        return ScriptVariant();
    }
    const double aspectRatio = arguments[6].ToDouble();
    if (!CheckScriptDoubleRange(aspectRatio, 0.0, 1.0)) {
        return ScriptVariant();
    }
    // The names follow the order of the script's arguments 2 to 5, so reordering them would
    // silently swap limits.
    const auto [spacing, openTrap, closedTrap, swell] = *lengths;
    rules.spacing = spacing;
    rules.openTrap = openTrap;
    rules.closedTrap = closedTrap;
    rules.swell = swell;
    rules.aspectRatio = aspectRatio;
    // A length of 0 switches its part off. With spacing 0, open trap 500 and closed trap 0, only
    // the open traps are checked.
    rules.betweenAreas = spacing != 0;
    rules.openTraps = openTrap != 0;
    rules.closedTraps = closedTrap != 0;
    // The trap switches have no effect without withinArea, as SpacingPartsOn shows, so either of
    // them turns it on.
    rules.withinArea = rules.openTraps || rules.closedTraps;
    rules.withinAny = false;
    Job& job = CurrentJob();
    const std::string path = arguments[7].ToText();
    // The run copies the rules, so they must be complete by now; later changes to the local
    // variable would not reach it.
    DFM_RUN run(job, rules, layers);
    run.reportFile = path;
    RunSpacingViolations(run);
    // The run is still alive while Finish works, so its job remains the current one until the file
    // is written.
    return Finish(fields, job, path);
}

ScriptVariant WidthViolations(ScriptObjectFields& fields, DispatchArguments arguments) {
    const MESSAGES_OFF quiet;
    BeginMember(fields);
    const std::int32_t method = arguments[4].ToLong();
    // Checked before anything else is read, so a method outside 0 to 2 is the first error
    // reported.
    if (!CheckScriptIntRange(method, 0, 2)) {
        return ScriptVariant();
    }
    // Both lengths are converted whatever the method, so a refused sliver size ends the call even
    // when only the feature size is wanted.
    const auto lengths = Lengths<2>(arguments, 2);
    if (!lengths) {
        return ScriptVariant();
    }
    const SET_OF_SMALL_INTS layers = LayersOf(arguments[0]);
    DFM_RULES rules = ScriptRules(arguments[1].ToLong(), false, LoadDFMParameters(CamSettings()));
    rules.widthMethod = method;
    rules.featureSize = (*lengths)[0];
    rules.sliverSize = (*lengths)[1];
    Job& job = CurrentJob();
    const std::string path = arguments[5].ToText();
    DFM_RUN run(job, rules, layers);
    run.reportFile = path;
    RunWidthViolations(run);
    return Finish(fields, job, path);
}

ScriptVariant Drill(ScriptObjectFields& fields, DispatchArguments arguments) {
    const MESSAGES_OFF quiet;
    BeginMember(fields);
    const SET_OF_SMALL_INTS layers = LayersOf(arguments[0]);
    DFM_RULES rules = ScriptRules(arguments[1].ToLong(), false, LoadDFMParameters(CamSettings()));
    // Argument 2 holds the flags and is read further down; the six lengths are arguments 3 to 8.
    const auto lengths = Lengths<6>(arguments, 3);
    if (!lengths) {
        return ScriptVariant();
    }
    const auto [ringOuter, ringInner, clearanceOuter, clearanceInner, nonplated, minimumDrill] =
        *lengths;
    rules.annularRingOuter = ringOuter;
    rules.annularRingInner = ringInner;
    rules.clearanceOuter = clearanceOuter;
    rules.clearanceInner = clearanceInner;
    // This size and the minimum drill size replace the values ScriptRules took from the settings.
    // The hole-spacing sizes have no argument and keep theirs.
    rules.nonplatedClearanceSize = nonplated;
    rules.minimumDrillSize = minimumDrill;
    // The order of the switches in this list is part of the script interface. holeSpacingOn is not
    // among them, so it still follows the settings even though the double-hit switch is handed
    // over here.
    UnpackFlags(static_cast<std::uint32_t>(arguments[2].ToLong()),
                {&rules.annularRing, &rules.clearance, &rules.nonplatedClearance,
                 &rules.minimumDrill, &rules.doubleHits});
    Job& job = CurrentJob();
    const std::string path = arguments[9].ToText();
    DFM_RUN run(job, rules, layers);
    run.reportFile = path;
    RunDrillViolations(run);
    return Finish(fields, job, path);
}

// Serves both minimum searches, which differ only in the mode. They take no lengths from the
// script; the parameters go both into the rules and to FindMinimum itself.
ScriptVariant FindMinimumMember(MinimumMode mode, ScriptObjectFields& fields,
                                DispatchArguments arguments) {
    const MESSAGES_OFF quiet;
    BeginMember(fields);
    const SET_OF_SMALL_INTS layers = LayersOf(arguments[0]);
    const DFM_PARAMETERS parameters = LoadDFMParameters(CamSettings());
    Job& job = CurrentJob();
    const std::string path = arguments[2].ToText();
    // The only caller that lets the BOL bit through, and it does so for both modes.
    DFM_RUN run(job, ScriptRules(arguments[1].ToLong(), true, parameters), layers);
    run.reportFile = path;
    FindMinimum(run, mode, parameters);
    return Finish(fields, job, path);
}

} // namespace

// The strings are the names scripts call, so changing one breaks the scripts that use it. The two
// minimum searches need lambdas because FindMinimumMember takes a mode ahead of the two arguments
// the table passes.
void BindDfmMembers(DispatchTable& table) {
    table.BindMember("DFM_SpacingViolations", SpacingViolations);
    table.BindMember("DFM_WidthViolations", WidthViolations);
    table.BindMember("DFM_Drill", Drill);
    table.BindMember("DFM_FindMinimumSpacing",
                     [](ScriptObjectFields& fields, DispatchArguments arguments) {
                         return FindMinimumMember(MinimumMode::kSpacing, fields, arguments);
                     });
    table.BindMember("DFM_FindMinimumWidth",
                     [](ScriptObjectFields& fields, DispatchArguments arguments) {
                         // The width search runs in the feature mode.
                         return FindMinimumMember(MinimumMode::kFeature, fields, arguments);
                     });
}

} // namespace kv
