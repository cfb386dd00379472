/*
 * Computes the paste release ratios of the selected elements and offers them, together with the
 * wall thickness they depend on, as menu commands. StencilRatioText takes the thickness from the
 * CAM settings and measures the selection either by its extent box or, for the surface ratio, by
 * merged outlines. The hooks set in AddStencilRatioCommands show that text in a dialog. Nothing is
 * cached, so a changed thickness or selection counts the next time a ratio is shown.
 */
#include "generate/ui/stencil_ratio_commands.hpp"

#include "app/document/pad_ratio_selection.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/outlines/layer_outline_kinds.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

namespace kv {

namespace {

// Both sums start at zero, so a selection without outlines yields a zero perimeter, which the
// caller tests before dividing.
struct AREA_AND_PERIMETER {
    double area = 0;
    double perimeter = 0;
};

// The selected elements merged into outlines, layer by layer: their area
// less holes and the length of their outer boundaries.
AREA_AND_PERIMETER SelectionAreaAndPerimeter() {
    AREA_AND_PERIMETER sum;
    // Layers are numbered from 1. Each gets an outline set of its own, so elements on different
    // layers are not merged and their areas add up.
    for (int layer = 1; layer <= Board().banks[kSelectedBank].highestUsedLayer; ++layer) {
        GRP_QT set(static_cast<std::uint32_t>(layer), true);
        if (!GenerateSelectedOutlines(set)) {
            continue;
        }
        set.ForEachGroup([&sum](lPOLYGROUP* group) {
            sum.area += PolyGroupArea(group);
            // The first polygon of a group is its outer boundary; holes reduce the area but add
            // nothing to the perimeter.
            if (group->polys != nullptr) {
                sum.perimeter += group->polys->Perimeter();
            }
        });
    }
    return sum;
}

bool SelectionShownWithElements() {
    return Board().banks[kSelectedBank].highestUsedLayer != 0 && IsBankShown(kSelectedBank);
}

// The dialog's result is dropped, so editing the shown text changes nothing.
void ShowStencilRatio(StencilRatio ratio) {
    const DIM_UNITS thickness = CamSettings().Get(settings::kStencilWallThickness);
    AskTextWithLabel(StencilRatioName(ratio), StencilRatioText(ratio),
                     FormatString("For thickness %s", thickness.Format()));
}

// Works on a copy that is stored only after the dialog accepts it, so cancelling leaves the
// setting alone.
void EditWallThickness() {
    DIM_UNITS thickness = CamSettings().Get(settings::kStencilWallThickness);
    if (AskPositiveLength(&thickness, "Stencil Wall Thickness")) {
        CamSettings().Set(settings::kStencilWallThickness, thickness);
    }
}

} // namespace

const char* StencilRatioName(StencilRatio ratio) {
    switch (ratio) {
    case StencilRatio::Area:
        return "Area Ratio";
    case StencilRatio::Aspect:
        return "Aspect Ratio";
    default:
        return "Surface Area Ratio";
    }
}

// A thickness of zero or less gives 0.00000 instead of a division by zero. For the surface ratio,
// an outline of 100 by 50 with thickness 10 has area 5000 and perimeter 300, so 5000 / (10 * 300)
// is shown as 1.66667.
std::string StencilRatioText(StencilRatio ratio) {
    const std::int32_t t = CamSettings().Get(settings::kStencilWallThickness).ToDatabase();
    double value = 0;
    if (t > 0 && ratio == StencilRatio::SurfaceArea) {
        const AREA_AND_PERIMETER selection = SelectionAreaAndPerimeter();
        value = selection.perimeter > 0 ? selection.area / (t * selection.perimeter) : 0;
    } else if (t > 0) {
        const lRECT box = GetBankExtent(kSelectedBank, true, false, true, nullptr);
        // An empty selection leaves the box inverted, and a box without width or height has no
        // usable ratio; both keep the value 0.
        if (!box.IsInverted() && box.maxx > box.minx && box.maxy > box.miny) {
            value = PadRatio(box, t, ratio == StencilRatio::Aspect ? kAspectRatio : kAreaRatio);
        }
    }
    return FormatString("%.5f", value);
}

void AddStencilRatioCommands(CommandTable& commands) {
    commands.SetHooks(kCmdStencilThickness, {EditWallThickness, {}, {}});
    for (const auto& [id, ratio] :
         {std::pair{kCmdStencilAreaRatio, StencilRatio::Area},
          std::pair{kCmdStencilAspectRatio, StencilRatio::Aspect},
          std::pair{kCmdStencilSurfaceRatio, StencilRatio::SurfaceArea}}) {
        // The ratio is copied into the handler, which runs long after the loop variable is gone.
        commands.SetHooks(id,
                          {[r = ratio] { ShowStencilRatio(r); }, SelectionShownWithElements, {}});
    }
}

void InstallStencilRatioCommands() {
    AddCommandExtension(
        [](CommandTable& commands, QWidget*) { AddStencilRatioCommands(commands); });
}

} // namespace kv
