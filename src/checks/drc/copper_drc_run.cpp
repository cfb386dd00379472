/*
 * Takes a contour or raster DRC from its first checks to the message at its end. The settings are
 * read once into the parameters, the chosen engine writes straight into the job's violation list,
 * and its bool decides between two endings: a failed or cancelled run empties the list again, a
 * finished one reports the count and opens the browser. Both engines share the frame, the abort
 * polling and the timing.
 */
#include "checks/drc/copper_drc_run.hpp"

#include "automation/script_arguments.hpp"
#include "board/job.hpp"
#include "board/store/drc_violations.hpp"
#include "checks/drc/contour_drc.hpp"
#include "checks/drc/drc_browser.hpp"
#include "checks/drc/drc_parameters.hpp"
#include "checks/drc/drc_run.hpp"
#include "checks/drc/raster_drc.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/timing_texts.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "platform/wait_cursor.hpp"

#include <optional>

namespace kv {

std::string FormatRunResult(std::string_view name, bool ok, const CLOCK_TIMER& clock,
                            const std::string& extra, bool newline) {
    std::string text =
        std::string(name) + (ok ? " finished: " : " stopped after ") + clock.ElapsedText();
    if (!extra.empty()) {
        text += (newline ? "\n" : ".  ") + extra;
    }
    return text;
}

bool RunDRC(Job& job, bool raster) {
    const double resolution = CamSettings().Get(settings::kRasterResolution);
    // The raster refusals come before PrepareDRCRun and before the source is set, so a refused run
    // leaves the earlier violations and their source alone.
    if (raster && IsResolution1nm()) {
        ReportError(kErrNanometreResolution);
        return false;
    }
    if (raster && !CheckRasterResolution(resolution)) {
        return false;
    }
    if (!PrepareDRCRun(job, raster ? DrcRunMode::kRaster : DrcRunMode::kContour)) {
        return false;
    }
    // The browser reads the source when it decides whether a distance of 0 is worth showing.
    job.violations.source = raster ? kDrcSourceRasterEngine : kDrcSourceContourEngine;
    CLOCK_TIMER clock;
    clock.Start();
    const DRC_PARAMETERS parameters = DrcParametersFromSettings(CamSettings(), 1.0);
    const bool insideFrame = parameters.Has(kDrcInsideFrameOnly);
    bool ok = false;
    {
        // The inner block ends the wait cursor and the busy state before a message box or the
        // browser can open.
        const WaitCursorScope wait;
        const CBusyScope busy(3);
        SetStatusText("Working");
        // Stays empty unless the inside-frame rule is on, and the engines then work without a
        // frame.
        std::optional<lRECT> frame;
        if (insideFrame) {
            frame = JobSideState().frame;
        }
        try {
            // The sense is turned round here: a user abort gives false, which the engine answers
            // with USER_CANCEL_EXCEPTION.
            const auto progress = [](int) { return !PollUserAbort(); };
            ok = raster ? CheckRasterDesignRules(parameters, frame, resolution, job.violations,
                                                 progress)
                        : CheckContourDesignRules(parameters, frame, job.violations, progress);
        } catch (const USER_CANCEL_EXCEPTION&) {
            ok = false;
        }
    }
    if (!ok) {
        // Violations found before the stop are dropped, so a partial list is not taken for a
        // result. A contour run that reaches the error limit does not come here, as it counts as
        // finished.
        ClearDRCErrors(job);
        InfoBoxText(FormatRunResult("DRC", false, clock, std::string(), false));
        return false;
    }
    const int count = static_cast<int>(job.violations.records.size());
    std::string counted = CountTextLower(count, "error", true, false);
    if (insideFrame) {
        counted += " inside frame";
    }
    // With no errors the text goes to a box, where the count gets its own line; otherwise it must
    // fit the one-line status bar.
    const std::string text = FormatRunResult("DRC", true, clock, counted, count == 0);
    if (count == 0) {
        InfoBoxText(text);
    } else {
        SetStatusText(text);
    }
    ShowDRCErrorsIfAny(job);
    return true;
}

} // namespace kv
