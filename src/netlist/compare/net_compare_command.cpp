/*
 * Runs a net compare or a Map NUT from start to finish, for a script or any other caller. A
 * script's texts are parsed first and its layers cut down to the default set; RunNetCompare then
 * opens the report, writes the heading, lets CompareNetlists add the body and ends with the result
 * text. The options are program-wide state that a script call overwrites, and the REF start layer
 * is read from the job's side state. The return value keeps a failed run (-1) apart from one
 * without errors (0).
 */
#include "netlist/compare/net_compare_command.hpp"

#include "board/edit/undo.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/format.hpp"
#include "job/file/job_side_state.hpp"
#include "netlist/compare/compare_errors.hpp"
#include "netlist/compare/compare_options.hpp"
#include "netlist/compare/compare_pads.hpp"

#include <string>

namespace kv {

namespace {

// The types whose board layers make the default set: padmaster, drill,
// plated drill, outer pads.
bool IsDefaultCompareType(int type) {
    return type == 1 || type == 2 || type == 135 || type == 5 || type == 6;
}

// Negative and scratch layers are left out even when visible, and so are layers without data.
bool LayerUsable(int layer) {
    const LAYER_CFG& cfg = LayerDesc(layer).cfg;
    return (cfg.state & kLayerVisible) != 0 &&
           (cfg.state & (kLayerNegative | kLayerScratch)) == 0 && LayerHasData(layer);
}

} // namespace

NET_COMPARE_BROWSER& NetCompareBrowser() {
    static NET_COMPARE_BROWSER browser;
    return browser;
}

// The tests run from the gravest outcome down, so unmatched nets hide an error count. With nutNets
// 120, unmatched 3 and errors 5 the text is "117 nets in NUT match, 3 have no match".
std::string NetCompareResultText(NetCompareMode mode, const NETCMP_RESULT& result) {
    if (result.nutNets < 0) {
        return "Aborted";
    }
    if (mode == NetCompareMode::kMapNUT) {
        return FormatString("Net info of %d elements changed", result.changed);
    }
    if (result.unmatched != 0) {
        return FormatString("%d nets in NUT match, %d have no match",
                            result.nutNets - result.unmatched, result.unmatched);
    }
    if (result.errors != 0) {
        return CountTextLower(result.errors, "error", true, false);
    }
    return FormatString("Nets match. %d nets in NUT", result.nutNets);
}

std::int32_t RunNetCompare(Job& job, NetCompareMode mode, const SET_OF_SMALL_INTS& boardLayers) {
    const CurrentJobScope jobScope(job);
    ReportFile report;
    const std::string title = "Net Compare V" + GetModuleFileVersion();
    // Leaving here comes before the macro record and ClearUndo, so a report that fails to open
    // costs neither.
    if (!report.Open(title.c_str(), true, nullptr, true)) {
        return -1;
    }
    if (mode == NetCompareMode::kCompare) {
        const NET_COMPARE_OPTIONS& options = NetCompareOptions();
        FileService().RecordMacroStatementCode(
            kMacroNetCompare, {MacroLayerSet{boardLayers}, NetCompareOptionsText(options.bits),
                               options.tolerance.ToDatabase()});
    } else {
        ClearUndo();
    }
    // The browser has to close before CompareNetlists, which starts by discarding the errors
    // record of the previous compare.
    if (NetCompareBrowser().close) {
        NetCompareBrowser().close();
    }
    const JOB_SIDE_STATE& side = JobSideState();
    report.Printf(
        "Terminology: REF=reference net, NUT=net under test\nREF layers start at layer %d",
        static_cast<int>(side.referenceJobLayer));
    if (!side.referenceJobName.empty()) {
        report.Printf(" (%s)", side.referenceJobName);
    }
    report.Write("\n\n");
    const NETCMP_RESULT result = CompareNetlists(job, mode, boardLayers, report);
    const std::string text = NetCompareResultText(mode, result);
    report.NewLine();
    report.Write(text);
    report.NewLine();
    SetStatusBarText(report.Close(text.c_str()));
    // A positive error count is not enough to open the browser: the job must also have an errors
    // record, messages must be on and a browser must be installed.
    if (mode == NetCompareMode::kCompare && result.errors > 0 &&
        CurrentNetCompareErrors(job) != nullptr && MessagesShown() && NetCompareBrowser().open) {
        NetCompareBrowser().open();
    }
    return result.nutNets < 0 ? -1 : result.errors;
}

SET_OF_SMALL_INTS DefaultCompareBoardLayers() {
    const int refStart = static_cast<int>(JobSideState().referenceJobLayer);
    SET_OF_SMALL_INTS set;
    set.base = -1;
    // Only layers below the REF start layer belong to the NUT: with a start layer of 11, layers 1
    // to 10 are looked at.
    for (int layer = 1; layer < refStart && layer <= 255; ++layer) {
        if (LayerUsable(layer) && IsDefaultCompareType(LayerDesc(layer).cfg.type)) {
            set.Set(LayerDesc(layer).cfg.bnum, true);
        }
    }
    // Count is of board layers, not layers: a drill and a pad layer sharing one board number count
    // once. With fewer than two, the set is rebuilt from all 255 layers, REF side included.
    if (set.Count() >= 2) {
        return set;
    }
    set = SET_OF_SMALL_INTS();
    set.base = -1;
    for (int layer = 1; layer <= 255; ++layer) {
        if (LayerUsable(layer) && IsNetCompareLayerType(LayerDesc(layer).cfg.type)) {
            set.Set(LayerDesc(layer).cfg.bnum, true);
        }
    }
    return set;
}

std::int32_t NetCompareFromScript(Job& job, std::string_view layers, std::string_view options,
                                  std::int32_t tolerance) {
    const CurrentJobScope jobScope(job);
    const std::optional<std::uint8_t> bits =
        ParseNetCompareOptions(options, NetCompareOptions().bits);
    if (!bits) {
        ReportError(kErrScriptArguments, FormatLengthDouble(tolerance));
        return -1;
    }
    SET_OF_SMALL_INTS set;
    set.base = -1;
    const std::string layerText(layers);
    if (!ParseLayerList(set, layerText.c_str())) {
        ReportError(kErrScriptArguments, layerText);
        return -1;
    }
    // Both texts have parsed by now, so a bad layer list cannot leave half of the new settings
    // stored.
    NET_COMPARE_OPTIONS& stored = NetCompareOptions();
    stored.bits = *bits;
    stored.tolerance.SetFromDatabase(tolerance);
    set.Intersect(DefaultCompareBoardLayers());
    return RunNetCompare(job, NetCompareMode::kCompare, set);
}

} // namespace kv
