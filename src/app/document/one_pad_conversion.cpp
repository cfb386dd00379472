/*
 * Turns the selected elements of one layer into a single flash. The entry point refuses unsuitable
 * selections; then the layer's outlines are gathered, a shape is fitted or built around the centre
 * of their box, and a D-code is found or made for it. Only after that does an edit command swap
 * the old elements for the flash. Failure travels between these steps as kNoDCode and reaches the
 * caller as 0.
 */
#include "app/document/one_pad_conversion.hpp"

#include "app/document/job_change.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_fitting.hpp"
#include "board/dcodes/shape_primitive_adders.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/selected_pair.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/store/board_database.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "foundation/text/format.hpp"

#include <optional>

namespace kv {

namespace {

// A standard shape fits when it lies this close to the outline.
constexpr double kFitToleranceInch = 0.01;
// In Gerber the codes below D10 are operations such as D01 to D03, so apertures start here.
constexpr std::int32_t kFirstGeneratedDCode = 10;

// Layers count from 1, which leaves 0 free to mean that no selected element was found.
std::int32_t LowestSelectedLayer() {
    const ELEMENT_BANK& bank = Board().banks[kSelectedBank];
    for (std::int32_t layer = 1; layer <= bank.highestUsedLayer; ++layer) {
        if (bank.entries[static_cast<std::size_t>(layer)].first != nullptr) {
            return layer;
        }
    }
    return 0;
}

// Every outline polygon of the groups, relative to the centre, as one
// custom shape; nothing when none was added.
std::optional<DC_SHAPE> CustomShapeOf(const lPOLYGROUP* outlines, lPOINT centre) {
    CUSTOM_SHAPE_BUILDER builder;
    for (const lPOLYGROUP* group = outlines; group != nullptr; group = group->next) {
        AddPolygonPrimitive(builder, *group, kPrimPaint, centre.x, centre.y);
    }
    DC_SHAPE shape;
    if (!FinishCustomShape(builder, shape)) {
        return std::nullopt;
    }
    return shape;
}

// A standard shape is tried for a single group only. Several groups, or a fit that ends as
// kShapeUndefined, go to the custom shape instead.
std::optional<DC_SHAPE> PadShapeOf(const lPOLYGROUP* outlines, lPOINT centre) {
    if (CountPolyGroups(outlines) == 1) {
        // The fit needs the outline around the origin, while the fallback below needs it unmoved
        // because it applies the centre itself; hence the copy.
        GroupListPtr moved = CopyPolyGroupList(outlines);
        TranslatePolyGroupListBack(moved.get(), centre);
        // The fit works in database units: with a factor of 1000000 per inch, 0.01 inch becomes
        // 10000.
        const std::int32_t tolerance =
            RoundToInt(kFitToleranceInch * UnitsToDatabaseFactor(kUnitsInch));
        DC_SHAPE fitted = FitStandardShape(*moved, tolerance, 0, false, true);
        if (fitted.kind != kShapeUndefined) {
            return fitted;
        }
    }
    return CustomShapeOf(outlines, centre);
}

// The selected elements of the lowest selected layer replaced by one flash,
// committed into the selection; its D-code, or kNoDCode after a refusal.
std::uint32_t MakeOnePad() {
    const std::int32_t layer = LowestSelectedLayer();
    LAYER_ENTRY& entry = Board().banks[kSelectedBank].entries[static_cast<std::size_t>(layer)];
    // Outlines and centre have to be taken now, since the edit below clears the entry they come
    // from.
    const GroupListPtr outlines = LayerOutlinesToList(entry);
    const lPOINT centre = PolyGroupListBBox(outlines.get()).Centre();
    const std::optional<DC_SHAPE> shape =
        IsPolyGroupListEmpty(outlines.get()) ? std::nullopt : PadShapeOf(outlines.get(), centre);
    if (!shape || shape->kind == kShapeEmpty) {
        ErrorBoxText("Conversion failed");
        return kNoDCode;
    }
    DCODE_TABLE& dcodes = *Board().dcodes;
    std::uint32_t index = kNoDCode;
    // Done ahead of the edit command, so a refusal here leaves the selected elements in place.
    if (!FindOrCreateDCode(dcodes, index, *shape, kGenEqualAnyFree, kFirstGeneratedDCode, false)) {
        return kNoDCode;
    }
    EditCommandScope command;
    const bool made = command.Run([&] {
        ClearLayerEntryWithUndo(entry, true);
        OpenRegion({kNewSelectedBank, layer, 0}, kFlash, index);
        // Success needs both the flash and a commit count above 0; otherwise the caller gets
        // kNoDCode although a D-code was found.
        return AddFlashElement(centre) && CommitNewElementsRedraw(true, true, true) > 0;
    });
    return made ? index : kNoDCode;
}

} // namespace

std::int32_t ConvertSelectionToOnePad() {
    // Two elements are enough to tell the cases apart: 0 is refused, 1 is refused if it is a
    // flash, and 2 goes on whatever the kinds are.
    const SELECTED_PAIR selected = CollectUpToTwoShownElements();
    if (selected.foundCount == 0) {
        ErrorBoxText("Nothing selected");
        return 0;
    }
    if (selected.foundCount == 1 && selected.slots[0].region->kind == kFlash) {
        ErrorBoxText("Selection is a pad already");
        return 0;
    }
    std::uint32_t index = kNoDCode;
    {
        // The inner block ends this scope before the change is announced and the status text is
        // set.
        const CWorkingScope working("Converting", false, false);
        index = MakeOnePad();
    }
    if (index == kNoDCode) {
        return 0;
    }
    NotifyJobChanged(false, true);
    // The index is a position in the table; the message and the caller get the D-code number
    // stored in its record.
    const std::int32_t number = static_cast<std::int32_t>(Board().dcodes->Record(index).number);
    SetStatusText(FormatString("One pad generated: D%d", number));
    return number;
}

} // namespace kv
