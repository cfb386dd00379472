/*
 * Runs the stencil check through an engine that may or may not be installed, and turns the
 * resulting markers into flashes on the board. StoreCheckMarkers groups the markers by kind, then
 * finds enough empty layers and a D-code before it opens the edit command, so a shortage of either
 * stops it before any flash is added. The flashes wait in the new-unselected bank until one commit
 * takes them all.
 */
#include "app/document/stencil_check.hpp"

#include "app/document/job_change.hpp"
#include "app/document/report_engines.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/markers.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/numbers/int_ranges.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "view/navigate/navigator_state.hpp"

#include <cmath>
#include <map>
#include <vector>

namespace kv {

namespace {

constexpr double kMarkerPadMils = 40;
// The target type of the flashes that stand for markers.
constexpr std::int32_t kMarkerTargetType = 10;
// Gerber aperture numbers start at D10, as lower codes are reserved for operations.
constexpr std::int32_t kFirstMarkerDCode = 10;
constexpr int kHighestLayer = 255;

// The first layer of count consecutive layers without data; 0 when none.
int FirstOfEmptyLayers(int count) {
    // Counts the current run of empty layers and starts again at each layer with data. For count 3
    // with data only on layer 2, the run reaches 3 at layer 5, giving 5 - 3 + 1 = 3. The count
    // must be at least 1.
    int run = 0;
    for (int layer = 1; layer <= kHighestLayer; ++layer) {
        run = LayerHasData(layer) ? 0 : run + 1;
        if (run == count) {
            return layer - count + 1;
        }
    }
    return 0;
}

std::map<std::int32_t, std::vector<lPOINT>> MarkerCentresByKind() {
    // The map sorts by kind, so the lowest kind gets the first layer.
    std::map<std::int32_t, std::vector<lPOINT>> centres;
    for (const GX_MARKER& marker : Markers().items) {
        centres[marker.kind].push_back(MarkerCentre(marker));
    }
    return centres;
}

std::uint32_t MarkerPadDCode() {
    const double diameter = kMarkerPadMils * UnitsToDatabaseFactor(kUnitsMil);
    const DC_SHAPE shape = MakeShape(kShapeTarget, static_cast<std::int32_t>(std::lround(diameter)),
                                     kMarkerTargetType);
    std::uint32_t index = kNoDCode;
    if (!FindOrCreateDCode(*Board().dcodes, index, shape, kGenEqualAnyFree, kFirstMarkerDCode,
                           false)) {
        return kNoDCode;
    }
    return index;
}

} // namespace

double& StencilCheckOffsetPercent() {
    // Callers write through the returned reference, and nothing here checks the range;
    // IsStencilCheckOffset is the test to make first.
    static double percent = 5.0;
    return percent;
}

bool IsStencilCheckOffset(double percent) {
    // NaN fails both comparisons and is refused.
    return percent >= 0 && percent <= 100;
}

bool CanRunStencilCheck() {
    return bool(ReportEngines().checkStencilVsPads);
}

void RunStencilCheck(double offsetPercent) {
    if (CanRunStencilCheck()) {
        ReportEngines().checkStencilVsPads(offsetPercent);
    }
}

bool HasStencilCheckMarkers() {
    const view::NAVIGATOR_STATE& navigator = view::TheNavigator();
    // Falls back to the last kind when the navigator has none at present, so the markers can still
    // be recognised afterwards.
    const int kind = navigator.kind != view::kNavigatorNone ? navigator.kind : navigator.lastKind;
    return kind == view::kNavigatorStencilCheck && !Markers().items.empty();
}

bool StoreCheckMarkers(Job& job) {
    const CurrentJobScope current(job);
    const std::map<std::int32_t, std::vector<lPOINT>> centres = MarkerCentresByKind();
    const int count = static_cast<int>(centres.size());
    if (count == 0) {
        return false;
    }
    const int first = FirstOfEmptyLayers(count);
    if (first == 0) {
        if (count == 1) {
            ErrorBoxText("Can't find an empty layer");
        } else {
            ErrorBox("Can't find %d consecutive empty layers", count);
        }
        return false;
    }
    const std::uint32_t dcode = MarkerPadDCode();
    if (dcode == kNoDCode) {
        return false;
    }
    EditCommandScope command;
    const bool stored = command.Run([&] {
        int layer = first;
        for (const auto& kindCentres : centres) {
            // One REGION is opened per kind, and the flashes added next go into it.
            OpenRegion({kNewUnselectedBank, layer, 0}, kFlash, dcode);
            for (const lPOINT point : kindCentres.second) {
                if (!AddFlashElement(point)) {
                    // Leaves before the commit and the message, and the false result also skips
                    // the change notice below.
                    return false;
                }
            }
            ++layer;
        }
        CommitNewElementsRedraw(false, true, true);
        // Three kinds starting at layer 4 report 4 to 4 + 3 - 1 = 6.
        InfoBox("Markers stored in layer(s) %s", FormatIntRange({first, first + count - 1}));
        return true;
    });
    if (stored) {
        NotifyJobChanged(true, true);
    }
    return stored;
}

} // namespace kv
