/*
 * Measures the merged outlines of the selected elements. MergedSelectionOutlines first collects
 * the board layers involved, then generates outlines for one board layer at a time, chains the
 * groups into one owned list and unites them where more than one layer contributed, so that
 * overlapping copper counts once. The public functions walk that list and add up or format area
 * and perimeter. Nothing is cached: a call builds the outlines anew, with the same checks and the
 * same composites question. Sums stay in database units until a caller divides by the display
 * factor.
 */
#include "view/navigate/selection_area.hpp"

#include "board/elements/selection_summary.hpp"
#include "board/outlines/layer_outline_sets.hpp"
#include "board/outlines/outline_marks.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/records/poly_group.hpp"
#include "view/texts/point_texts.hpp"

#include <array>

namespace kv::view {

namespace {

// The display bit of the selected elements.
constexpr std::uint8_t kSelectedElementsShown = 0x08;

// The board layers of the shown layers that hold selected elements; errors
// 124 and 125 when there are none.
bool CollectSelectedBoardLayers(std::array<bool, 256>& boardLayers) {
    if ((BoardViewService().DisplayFlags() & kSelectedElementsShown) == 0) {
        ReportError(kErrSelectionNotVisible);
        return false;
    }
    const ELEMENT_BANK& selected = Board().banks[kSelectedBank];
    bool anySelected = false;
    bool anyShown = false;
    // Several layers can carry the same board layer number; marking a flag for that number makes
    // the board layer be outlined once, however many of its layers are selected.
    for (int layer = 1; layer <= 255; ++layer) {
        if (selected.entries[static_cast<std::size_t>(layer)].first == nullptr) {
            continue;
        }
        anySelected = true;
        if (IsLayerShown(layer)) {
            anyShown = true;
            boardLayers[LayerDesc(layer).cfg.bnum] = true;
        }
    }
    if (!anyShown) {
        // anySelected tells the two failures apart: a selection that lies on hidden layers only is
        // reported as not visible, an empty bank as no selection.
        ReportError(anySelected ? kErrSelectionNotVisible : kErrNoSelectedElements);
    }
    return anyShown;
}

// Takes over the chain at head and puts it before the list's groups. The old list must be released
// into the tail before reset, or reset would free the groups that the tail now points to.
void PrependGroups(GroupListPtr& list, lPOLYGROUP* head) {
    if (head == nullptr) {
        return;
    }
    lPOLYGROUP* tail = head;
    while (tail->next != nullptr) {
        tail = tail->next;
    }
    tail->next = list.release();
    list.reset(head);
}

// The selection's outlines, merged; empty after an error or a refusal.
GroupListPtr MergedSelectionOutlines() {
    std::array<bool, 256> boardLayers{};
    // The composites question comes second, so a user with nothing shown or selected gets the
    // error without being asked first.
    if (!CollectSelectedBoardLayers(boardLayers) || !ConfirmSelectionComposites({})) {
        return {};
    }
    // Named, so that it lasts until the function returns and covers the whole loop; an unnamed
    // temporary would end on this line.
    const SelectedOutlinesScope selectedOnly;
    GroupListPtr list;
    int contributed = 0;
    for (int boardLayer = 0; boardLayer < 256; ++boardLayer) {
        if (!boardLayers[static_cast<std::size_t>(boardLayer)]) {
            continue;
        }
        GRP_QT set(std::uint32_t{0}, true);
        // One failed layer gives up the whole result, and the groups gathered so far go with the
        // list, so no partial area is passed off as the total.
        if (!GenerateBoardLayerOutlines(set, boardLayer)) {
            return {};
        }
        set.FlattenTree();
        lPOLYGROUP* groups = set.ReleaseGroups();
        contributed += groups != nullptr ? 1 : 0;
        PrependGroups(list, groups);
    }
    // Two layers with the same pad of area 100 would add up to 200 without the union. Groups from
    // a single layer are used as they were generated.
    if (contributed > 1) {
        UnionPolygonList(list, true);
    }
    return list;
}

lPOINT GroupPoint(lPOLYGROUP& group) {
    if (group.polys->IsConvex()) {
        return InteriorPointOfPolyGroup(group);
    }
    return group.polys->box.Centre();
}

} // namespace

AREA_AND_CIRCUMFERENCE SelectionAreaAndCircumference() {
    const GroupListPtr list = MergedSelectionOutlines();
    AREA_AND_CIRCUMFERENCE sums;
    for (const lPOLYGROUP* group = list.get(); group != nullptr; group = group->next) {
        sums.area += PolyGroupArea(group);
        sums.circumference += PolyGroupPerimeter(group);
    }
    return sums;
}

std::string AreaAndCircumferenceOfSelection() {
    const GroupListPtr list = MergedSelectionOutlines();
    const double factor = UnitsPerDisplayUnit();
    const int decimals = DisplayDecimals();
    std::string text;
    for (lPOLYGROUP* group = list.get(); group != nullptr; group = group->next) {
        if (!text.empty()) {
            text += ", ";
        }
        // Area takes the factor squared, length the factor once: at 1000 units per display unit,
        // an area of 2000000 prints as 2 and a perimeter of 6000 as 6.
        text += FormatPoint(GroupPoint(*group), " ") + ", " +
                FormatString("%.*f", decimals, PolyGroupArea(group) / (factor * factor)) + ", " +
                FormatString("%.*f", decimals, PolyGroupPerimeter(group) / factor);
    }
    return text;
}

double CopperAreaOfSelection() {
    // Recorded before the measuring, so the statement is in the macro even when the measuring then
    // fails and gives 0.
    FileService().RecordMacroStatementCode(kMacroCopperAreaOfSelection, {});
    const AREA_AND_CIRCUMFERENCE sums = SelectionAreaAndCircumference();
    const double factor = UnitsPerDisplayUnit();
    StatusMessage(
        "%s = %s; Circumference = %s %s", "Area of selection", FormatArea(sums.area, true, -1),
        FormatString("%.*f", DisplayDecimals(), sums.circumference / factor), CurrentUnitsName());
    return sums.area / (factor * factor);
}

} // namespace kv::view
