/*
 * Turns selected pads into stencil openings from a prepared model. RunStencilModel takes its
 * pattern from the selection and places one set of openings, while ApplyStencilModel places them
 * on each matching group of pads; windows models go through ApplyWindows in both. The shape is
 * built once and copied for each placement, rounded if asked, and added as new elements, after
 * which the finishing step commits and reports the count. The two outer entry points wrap this in
 * an edit command whose body returns false to refuse, leaving the result at -1.
 */
#include "generate/ui/stencil_run.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/current_element_scope.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "edit/pads/pad_patterns.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "generate/ui/stencil_settings.hpp"
#include "generate/ui/stencil_windows.hpp"
#include "geometry/polygon/corner_fillets.hpp"

namespace kv {

namespace {

// New openings go to work bank 2 of the layer, in a new sublayer.
void DirectNewElementsTo(int layer) {
    Board().currentElement.bank = kNewUnselectedBank;
    Board().currentElement.layer = layer;
    Board().currentElement.sublayer = -1;
    Board().insertBank = kNewUnselectedBank;
}

// Windows count the openings merged, the other kinds the patterns converted.
int FinishStencilRun(const STENCIL_MODEL& model, int windowsReplaced) {
    if (model.kind == kStencilWindows) {
        return FinishWindowsRun(windowsReplaced);
    }
    const int converted = CommitModelConversions(model.pattern, true);
    ShowCountMessage(converted, "component", "converted", false);
    return converted;
}

} // namespace

// Corners are rounded on the list itself before anything is added, so the new elements carry the
// final outline. A radius of 0 means no rounding.
void AddStencilPolygons(const STENCIL_MODEL& model, GroupListPtr list, const EL_PROP_LIST& props) {
    if (model.options.radius != 0) {
        for (lPOLYGROUP* group = list.get(); group != nullptr; group = group->next) {
            FilletPolyGroupCorners(*group, true, model.options.radius);
        }
    }
    const SaveCurrentElement saved(Board());
    // Releasing the list takes it out of the smart pointer's care, so it must be freed by hand
    // below; an early return in between would leak it.
    lPOLYGROUP* head = list.release();
    AddPolygonListWithProps(head, props);
    FreePolyGroupList(head);
}

// The order matters: the pattern mode is set before the pads are collected, and the pads are
// collected before the shape is built and before the target layer is known.
int RunStencilModel(STENCIL_MODEL& model, const STENCIL_TABLES& tables) {
    int result = -1;
    EditCommandScope command;
    command.Run([&] {
        if (!CheckSelectionStepRepeat()) {
            return false;
        }
        model.pattern.mode = PatternModeOfKind(model.kind);
        RecordStencilMacro(model);
        if (model.kind == kStencilWindows) {
            TakeShapeDescriptionOfSelection(model);
            const int replaced = ApplyWindows(model);
            // A negative count is a failure and ends the command with -1; zero still goes on to
            // the finishing step.
            if (replaced < 0) {
                return false;
            }
            result = FinishWindowsRun(replaced);
            return true;
        }
        const MODEL_PLACE place = CollectModelPads(model.pattern);
        BuildStencilShape(model, tables);
        DirectNewElementsTo(place.layer);
        // Rotating and moving change the polygons in place, so they are done on a copy and the
        // model keeps its unplaced shape.
        GroupListPtr placed = CopyPolyGroupList(model.shape.get());
        RotatePolyGroupList(placed.get(), place.angle, true);
        TranslatePolyGroupList(placed.get(), place.reference);
        AddStencilPolygons(model, std::move(placed), {});
        // The pads go only once every opening is in place.
        ClearLayerEntryWithUndo(
            Board().banks[kSelectedBank].entries[static_cast<std::size_t>(place.layer)], true);
        result = FinishStencilRun(model, 0);
        return true;
    });
    return result;
}

// Leaves the pattern mode and the collecting of pads to the caller, unlike RunStencilModel, so the
// model's pattern has to be ready. It also opens no edit command and does not finish the run;
// ApplyStencilModelChecked adds both.
int ApplyStencilModel(STENCIL_MODEL& model, const STENCIL_TABLES& tables) {
    RecordStencilMacro(model);
    if (model.kind == kStencilWindows) {
        return ApplyWindows(model);
    }
    for (int layer = 1; layer <= Board().banks[kSelectedBank].highestUsedLayer; ++layer) {
        // Layers without a selected element are skipped before a shape is built for them.
        if (Board().banks[kSelectedBank].entries[static_cast<std::size_t>(layer)].first ==
            nullptr) {
            continue;
        }
        BuildStencilShape(model, tables);
        PlaceOnMatchingPadGroups(model.pattern, layer, [&](lPOINT p, double angle) {
            // Every matching group gets a fresh copy, because AddStencilPolygons consumes the list
            // it is given.
            GroupListPtr placed = CopyPolyGroupList(model.shape.get());
            TranslatePolyGroupList(placed.get(), p);
            RotatePolyGroupList(placed.get(), angle, true);
            AddStencilPolygons(model, std::move(placed), {});
        });
    }
    return 0;
}

int ApplyStencilModelChecked(STENCIL_MODEL& model, const STENCIL_TABLES& tables) {
    int result = -1;
    EditCommandScope command;
    command.Run([&] {
        if (!CheckSelectionStepRepeat()) {
            return false;
        }
        const int replaced = ApplyStencilModel(model, tables);
        if (replaced < 0) {
            return false;
        }
        // The replaced count matters for windows alone; for other kinds it is 0 and the total
        // comes from committing the conversions.
        result = FinishStencilRun(model, replaced);
        return true;
    });
    return result;
}

} // namespace kv
