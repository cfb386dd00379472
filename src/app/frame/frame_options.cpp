/*
 * Reads and changes options that live in four different places: FrameOptions in a static object,
 * the plotter resolution in the job's side state, the crossing choice as one bit of the CAM
 * settings, and the insertion polarity in the pick state. Setting the resolution or the polarity
 * also records a macro statement; setting the crossing bit records none here.
 */
#include "app/frame/frame_options.hpp"

#include "app/document/job_change.hpp"
#include "board/job.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "view/selection/pick_state.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kv {

namespace {

// The position is the stored choice and the values are not sorted: index 4 is 8000 and index 5 is
// 2500. Reordering would change the meaning of stored indexes.
constexpr std::array<int, kPlotterResolutionCount> kPlotterDpi = {0,    1000, 2000,  4000, 8000,
                                                                  2500, 5000, 10000, 20000};

} // namespace

FRAME_OPTIONS& FrameOptions() {
    static FRAME_OPTIONS options;
    return options;
}

// An index out of range gives 0, the same as "Don't Care".
int PlotterResolutionDpi(int index) {
    return index >= 0 && index < kPlotterResolutionCount
               ? kPlotterDpi[static_cast<std::size_t>(index)]
               : 0;
}

std::string PlotterResolutionValueText(int index) {
    return index == 0 ? "Don't Care" : std::to_string(PlotterResolutionDpi(index)) + " dpi";
}

int GetPlotterResolution(Job& job) {
    return job.sideState.Get().plotterResolution;
}

bool SetPlotterResolution(Job& job, int index) {
    // Leaving early for the current choice keeps the job from being marked modified without a
    // change. The range check also makes the narrowing to 8 bits below lossless.
    if (index < 0 || index >= kPlotterResolutionCount || index == GetPlotterResolution(job)) {
        return false;
    }
    job.sideState.Get().plotterResolution = static_cast<std::uint8_t>(index);
    FileService().RecordMacroStatementCode(kMacroPlotterResolution,
                                           {PlotterResolutionValueText(index)});
    MarkJobModified();
    return true;
}

std::string InsertionPolarityText(bool scratch) {
    return std::string("Elements will be inserted as ") + (scratch ? "scratch" : "paint");
}

void SetInsertAsScratch(bool scratch) {
    view::ThePickState().insertAsScratch = scratch;
    // The statement speaks of paint, so the flag is turned round: scratch true is recorded as
    // false.
    FileService().RecordMacroStatementCode(kMacroInsertAsPaint, {!scratch});
    SetStatusText(InsertionPolarityText(scratch));
}

bool SelectionCrossing() {
    return (CamSettings().Get(settings::kImportOptions) & settings::kSelectionCrossingBit) != 0;
}

void SetSelectionCrossing(bool on) {
    // The field holds other option bits too, so it is read first and only the crossing bit is
    // changed.
    const std::uint8_t bits = CamSettings().Get(settings::kImportOptions);
    CamSettings().Set(settings::kImportOptions,
                      static_cast<std::uint8_t>(on ? bits | settings::kSelectionCrossingBit
                                                   : bits & ~settings::kSelectionCrossingBit));
}

bool InsertAsScratch() {
    return view::ThePickState().insertAsScratch;
}

} // namespace kv
