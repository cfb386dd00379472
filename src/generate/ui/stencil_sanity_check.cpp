/*
 * Checks the openings of one visible layer against the pads of another and shows the findings as
 * markers. StencilSanityCheck collects the outlines of both layers, has the problem points found,
 * and turns each into a marker for the navigator. If there are none, it offers to store a dated
 * note on an unused layer through StoreNoProblemsNote. InstallStencilCheck hooks the check into
 * the report engines, where it runs on the current job.
 */
#include "generate/ui/stencil_sanity_check.hpp"

#include "app/document/report_engines.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/text_block_edits.hpp"
#include "board/job.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/store/board_database.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "edit/text/text_insertion.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/log_file.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "generate/stencil/stencil_check.hpp"
#include "job/settings/cam_settings.hpp"
#include "platform/platform.hpp"
#include "view/navigate/navigator_state.hpp"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

constexpr int kHighestLayer = 255;
constexpr double kNoteHeightMils = 350;
constexpr double kNotePenMils = 14;
constexpr std::int32_t kNotePenStep = 1000;

// Goes through the layers upwards, so the result is sorted; the check depends on this to tell the
// pad layer from the stencil layer.
std::vector<int> ShownLayers() {
    std::vector<int> layers;
    for (int layer = 1; layer <= kHighestLayer; ++layer) {
        if (IsLayerShown(layer)) {
            layers.push_back(layer);
        }
    }
    return layers;
}

// Picks the layer after the highest one used in either bank: with 12 and 30 it is 31. If layer 255
// is already used the result is 256, and the note is refused. Unused layers further down are not
// considered.
void StoreNoProblemsNote() {
    const int layer = 1 + std::max(Board().banks[kUnselectedBank].highestUsedLayer,
                                   Board().banks[kSelectedBank].highestUsedLayer);
    if (layer > kHighestLayer) {
        ErrorBoxText("Can't find an empty layer");
        return;
    }
    // The text needs a round pen, so the D code is obtained before any text is built, and without
    // one nothing is added.
    const std::uint32_t dcode = GetRoundDCode(MilsToDbUnits(kNotePenMils), kNotePenStep);
    if (dcode == kNoDCode) {
        ErrorBoxText("Can't generate new D Code for text");
        return;
    }
    TEXT_INSERT insert;
    insert.text = "NO PROBLEMS WERE FOUND - " + LocalTimeText(platform::Clock().WallSeconds());
    TEXT_BLOCK_NODE text = TextParamsFromSettings(insert, CamSettings(), TEXT_TOOL_STATE{});
    text.form.height = MilsToDbUnits(kNoteHeightMils);
    // Shifts the text by the centre of its own box. With the origin at 0,0 and the box centre at
    // 300,50, the origin becomes -300,-50 and the text lies centred on 0,0. The height must be set
    // before this, as the box depends on it.
    text.origin = text.origin - TextBlockBox(text).Centre();
    SET_OF_SMALL_INTS layers;
    layers.Set(layer, true);
    // GetRoundDCode gives a reference into the D code table, while the text takes the number kept
    // in that record.
    const auto number = static_cast<std::int32_t>(BoardDCodes().Record(dcode).number);
    // A failure may leave part of the text in the work bank, so the bank is emptied without an
    // undo step; otherwise the leftovers could end up in a later commit.
    if (!AddTextBlockToLayers(text, true, number, layers)) {
        ClearBankNoUndo(kNewUnselectedBank);
        return;
    }
    CommitNewElementsAsUndoStep(false);
}

} // namespace

// The layer and board helpers take no job argument, so the scope that makes this job current has
// to come first and last for the whole check.
void StencilSanityCheck(Job& job, double offsetPercent) {
    const CurrentJobScope current(job);
    const std::vector<int> shown = ShownLayers();
    // Any other number of layers is refused before the markers are cleared, so earlier findings
    // survive the refusal.
    if (shown.size() != 2) {
        ErrorBoxText("Make only two layers visible (the layers to check)");
        return;
    }
    const int padLayer = shown[0];
    const int stencilLayer = shown[1];
    // Old markers go before the check starts, so a run without findings does not leave the
    // previous ones on show.
    view::ClearMarkers(view::TheNavigator(), job.markers, job.violations);
    std::vector<lPOINT> problems;
    {
        const CWorkingScope working("Checking", false, false);
        const OUTLINE_SET_OPTIONS options;
        SET_OF_SMALL_INTS pads;
        pads.Set(padLayer, true);
        SET_OF_SMALL_INTS openings;
        openings.Set(stencilLayer, true);
        const GroupListPtr padGroups = CollectLayerOutlines(pads, options);
        const GroupListPtr openingGroups = CollectLayerOutlines(openings, options);
        // The percentage becomes a fraction here: 25 is passed on as 0.25. The points are kept
        // outside this block, whose end frees both outline lists and closes the working scope
        // before a window or question appears.
        problems = FindStencilProblems(padGroups.get(), openingGroups.get(), offsetPercent / 100);
    }
    for (const lPOINT p : problems) {
        GX_MARKER marker = MakeErrorMarker(padLayer, p);
        // Each marker names both layers, the pads' as its first and the stencil's as its second.
        marker.second = stencilLayer;
        job.markers.items.push_back(std::move(marker));
    }
    if (!problems.empty()) {
        SortMarkers(job.markers);
        view::ShowMarkersNavigator(view::TheNavigator(), true, view::kNavigatorStencilCheck,
                                   "Stencil Check Problems", nullptr);
        return;
    }
    if (AskYesNoFormatted("No problems were found.\nStore timestamp in empty layer")) {
        StoreNoProblemsNote();
    }
}

void InstallStencilCheck() {
    ReportEngines().checkStencilVsPads = [](double offsetPercent) {
        StencilSanityCheck(CurrentJob(), offsetPercent);
    };
}

} // namespace kv
