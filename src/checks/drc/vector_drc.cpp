/*
 * Runs the DRC or the gap histogram through files: the job is written to a temporary folder, an
 * engine is called on it, and its answer is read back. The engine fills the job's own violation
 * list in its own unit, so the list is either converted after a success or cleared after a
 * failure, before the browser can show it.
 */
#include "checks/drc/vector_drc.hpp"

#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/drc/drc_browser.hpp"
#include "checks/drc/drc_parameters.hpp"
#include "checks/drc/vector_engines.hpp"
#include "checks/drc/vector_handoff.hpp"
#include "checks/run/dfm_windows.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/settings/cam_settings.hpp"
#include "platform/wait_cursor.hpp"

#include <algorithm>
#include <filesystem>
#include <tuple>

namespace kv {

namespace {

constexpr std::string_view kHandOffFolder = "drc";

SET_OF_SMALL_INTS PickedLayers() {
    SET_OF_SMALL_INTS layers;
    for (int layer = 1; layer <= 255; ++layer) {
        layers.Set(layer, IsLayerPicked(layer));
    }
    return layers;
}

// The engine's unit back to database units, layer numbers to board layers.
void TakeEngineViolations(DRC_VIOLATION_ARRAY& violations) {
    const double f = ResolutionFactor();
    // With a factor of 10, an engine distance of 12 becomes 120 database units.
    const auto scale = [f](std::int32_t& v) { v = RoundToInt(v * f); };
    for (CDRCViolation& v : violations.records) {
        for (std::int32_t* field :
             {&v.x1, &v.y1, &v.x2, &v.y2, &v.distance, &v.x3, &v.y3, &v.x4, &v.y4}) {
            scale(*field);
        }
        // The field arrives holding a layer number, which indexes the descriptors; a value outside
        // 1 to 255 has no descriptor to look up and stays as it is.
        v.boardLayer = v.boardLayer >= 1 && v.boardLayer <= 255 ? LayerDesc(v.boardLayer).cfg.bnum
                                                                : v.boardLayer;
    }
    // Records equal in all three keys may come out in any order, as the sort is not stable.
    std::sort(violations.records.begin(), violations.records.end(),
              [](const CDRCViolation& a, const CDRCViolation& b) {
                  return std::tie(a.boardLayer, a.code, a.distance) <
                         std::tie(b.boardLayer, b.code, b.distance);
              });
}

// Writes, calls and reads back; true when the engine answered "Success".
bool HandOffToEngine(Job& job, DrcRunMode mode, const std::string& folder,
                     DRC_PARAMETERS& parameters) {
    // Without a folder or with incomplete files no engine is called, and the caller clears the
    // list.
    if (folder.empty() || !WriteHandOffFiles(job, folder, kDrcHandOffBase, JobSaveMode::kHandOff,
                                             kDrcSection, PickedLayers())) {
        return false;
    }
    const std::string& reportName = ReportFileName();
    // A text report needs a name, so the rule is dropped from the caller's copy of the parameters
    // when there is none.
    if (reportName.empty()) {
        parameters.SetRule(kDrcTextReport, false);
    }
    job.violations.source = kDrcSourceVectorEngine;
    const VECTOR_ENGINES& engines = VectorEngines();
    if (mode == DrcRunMode::kHistogram) {
        // Both branches set this rule explicitly, so a value carried in from the settings cannot
        // contradict the mode.
        parameters.SetRule(kDrcHistogramRun, true);
        engines.histogram(parameters, reportName, folder);
    } else {
        parameters.SetRule(kDrcHistogramRun, false);
        engines.drc(parameters, reportName, folder, job.violations);
    }
    return ReadHandOffResult(folder, kDrcHandOffBase, kDrcSection, "DRC").success;
}

} // namespace

bool RunVectorDRC(Job& job, DrcRunMode mode) {
    if (!PrepareDRCRun(job, mode) || mode == DrcRunMode::kClearErrors) {
        return mode == DrcRunMode::kClearErrors;
    }
    DRC_PARAMETERS parameters;
    bool succeeded = false;
    {
        // The result has to be read inside this block, because the folder goes at its end. The
        // wait cursor and busy state end there too, before the error count or the browser appears.
        const WaitCursorScope wait;
        const CWarningsScope warnings;
        const CBusyScope busy(2);
        parameters = VectorEngineDrcParameters(CamSettings());
        const CTempFolder folder(kHandOffFolder);
        succeeded = HandOffToEngine(job, mode, folder.Path(), parameters);
    }
    if (!succeeded) {
        // What an engine left is in its own unit.
        ClearDrcViolations(job.violations);
        return false;
    }
    if (mode == DrcRunMode::kHistogram) {
        ShowDone();
        if (parameters.Has(kDrcDisplayHistogram)) {
            // BuildGapHistogram derives its output path from the report name in the same way; the
            // two must stay in step.
            DfmWindowsService().OpenInViewer(
                std::filesystem::path(ReportFileName()).replace_extension("dst").string());
        }
        return true;
    }
    // Conversion comes before the browser, which would otherwise get engine units and layer
    // numbers.
    TakeEngineViolations(job.violations);
    InfoBoxText(
        CountTextLower(static_cast<int>(job.violations.records.size()), "error", true, false));
    ShowDRCErrorsIfAny(job);
    return true;
}

} // namespace kv
