/*
 * Replaces selected flash pads by stencil openings in two stages. ApplyWindows walks the
 * selection, builds the openings once for a region and adds a moved copy for each pad, and
 * FinishWindowsRun then merges the gathered polygons and reports the count.
 */
#include "generate/ui/stencil_windows.hpp"

#include "app/document/job_change.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/flash_pads.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/selection_walk.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "generate/stencil/pair_candidate.hpp"
#include "generate/stencil/shape_description.hpp"
#include "generate/stencil/windows_apertures.hpp"
#include "generate/ui/stencil_run.hpp"

#include <optional>
#include <string>

namespace kv {

void TakeShapeDescriptionOfSelection(STENCIL_MODEL& model) {
    model.shapeDescription = ShapeDescriptionOfSelection();
}

int ApplyWindows(STENCIL_MODEL& model) {
    // The openings of the REGION being walked, about the pad's centre.
    std::optional<WINDOWS_APERTURE> held;
    int replaced = 0;
    const bool walked = ForEachSelectedElement(
        [&](REGION& region) {
            // Clearing first keeps the openings of the previous region from being used for this
            // one; the pad callback dereferences held and so depends on this callback having
            // filled it.
            held.reset();
            if (region.kind != kFlash) {
                return ACT_STOP;
            }
            const DC_SHAPE& shape = RegionShape(region);
            if (!model.shapeDescription.empty() &&
                !ShapeDescriptionsMatch(model.shapeDescription, FormatShapeDescription(shape))) {
                return ACT_STOP;
            }
            held = BuildWindowsAperture(model.options, shape);
            return held ? ACT_KEEP : ACT_STOP;
        },
        [&] {
            const auto& pad = *static_cast<const FLASH_RECORD*>(Board().currentDbp.element);
            // The pads of a region share held, so each gets its own copy; moving the original
            // would add one pad's position to the next.
            GroupListPtr openings = CopyPolyGroupList(held->openings.get());
            TranslatePolyGroupList(openings.get(), pad.point + held->offset);
            const EL_PROP_LIST* props = GetCurrentElementProps();
            AddStencilPolygons(model, std::move(openings),
                               props != nullptr ? *props : EL_PROP_LIST{});
            ++replaced;
            return ACT_UNDO_DELETE;
        });
    // A finished walk without a matching pad gives 0, which stays distinct from the -1 of a failed
    // one.
    return walked ? replaced : -1;
}

int FinishWindowsRun(int replaced) {
    // The merge result, not the replaced count, decides success: with nothing merged, no job
    // change is announced.
    const int merged = MergeBanks(kUnselectedBank, kNewSelectedBank, true, false);
    if (merged <= 0) {
        SetStatusText("No pads were converted");
        return 0;
    }
    const std::string verb = "replaced with " + std::to_string(merged) + " polygons";
    ShowCountMessage(replaced, "pad", verb.c_str(), false);
    NotifyJobChanged(false, true);
    return merged;
}

} // namespace kv
