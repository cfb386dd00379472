/*
 * Builds the text that reports a selection change: a count with a verb, then the shape or path and
 * the net when exactly one shown element is found. DescribeSelectionChange collects at most two
 * shown elements, enough to tell one from several, and uses that pair for the description, the
 * clipboard text and the picked element. DescribeSelection runs it for the whole selected bank
 * with both options off.
 */
#include "view/selection/selection_texts.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "board/elements/element_descriptor.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/selected_pair.hpp"
#include "board/job.hpp"
#include "board/store/net_names.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "platform/platform.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/selection_criteria.hpp"
#include "view/selection/selection_job_state.hpp"
#include "view/texts/element_texts.hpp"

namespace kv::view {

namespace {

const char* ChangeVerb(int mode) {
    if (mode == 0) {
        return "selected";
    }
    return mode > 0 ? "added to selection" : "removed from selection";
}

std::string DescribeOneElement(const DBP& element) {
    const REGION& region = *element.region;
    std::string text;
    if (KindHasDCode(region.kind)) {
        text = ", " + DescribeDCode(Board().dcodes->Record(region.dcode).shape);
    } else if (region.kind == kRoutingPath && element.element != nullptr) {
        text = ", " + DescribeRoutingPath(static_cast<ROUTING_PATH_RECORD*>(element.element)->path);
    }
    const std::int32_t net = ElementNetWord(element);
    if (HasNet(net)) {
        text += " Net: " + FormatNetWord(net);
    }
    return text;
}

std::string LengthText(double length) {
    return FormatNumberTrimmed(length / UnitsPerDisplayUnit(), DisplayDecimals());
}

void UpdatePickedElement(Job& job, const SELECTED_PAIR& shown) {
    ELEMENT_REC& picked = PickedElement(job);
    // Destroying the old record first means that none or several shown elements leave nothing
    // picked; only a single one is loaded afterwards.
    DestroyElementRecord(picked);
    if (shown.foundCount == 1) {
        LoadElementRecord(shown.slots[0], picked, true);
    }
    if (!IsBankShown(kSelectedBank)) {
        TheView().viewChanged = true;
    }
}

} // namespace

std::string OutlineInfoText(const DBP& element) {
    const std::uint8_t kind = element.region->kind;
    if ((kind != kFlash && kind != kRegionKind) || element.element == nullptr ||
        !CanElementBePolygon(*element.region)) {
        return {};
    }
    const GroupListPtr outline = ElementToPolyGroups(element);
    if (outline == nullptr) {
        return {};
    }
    lRECT box = kEmptyRect;
    double perimeter = 0;
    // Only the first polygon of each group is measured here, so two groups whose first polygons
    // have perimeters 40 and 60 give 100, whatever else the groups hold.
    for (const lPOLYGROUP* group = outline.get(); group != nullptr; group = group->next) {
        if (group->polys != nullptr) {
            box.Include(group->polys->box);
            perimeter += group->polys->Perimeter();
        }
    }
    // The box is still inverted when no group held a polygon, so there is no size to print.
    if (box.IsInverted()) {
        return {};
    }
    // The cast makes the subtraction run in double, so coordinates far apart cannot overflow an
    // integer.
    return LengthText(static_cast<double>(box.maxx) - box.minx) + " " +
           LengthText(static_cast<double>(box.maxy) - box.miny) + " " + LengthText(perimeter) +
           " " + FormatArea(PolyGroupListArea(outline.get()), false, -1);
}

std::string DescribeSelectionChange(Job& job, int mode, int count,
                                    const SELECTION_CHANGE_OPTIONS& options) {
    // The collecting helper below takes no job, so the given one has to be current until the text
    // is finished.
    const CurrentJobScope current(job);
    std::string text = CountText(count, "element", ChangeVerb(mode), false);
    if (count != 0 && mode >= 0) {
        const SELECTED_PAIR shown = CollectUpToTwoShownElements();
        // The number of shown elements decides here, not count, which also includes elements that
        // are not shown.
        if (shown.foundCount == 1) {
            text += DescribeOneElement(shown.slots[0]);
        }
        if (mode == 0 && InfoToClipboardOption() && shown.foundCount != 0) {
            // The first slot is used even when two elements were found. An element without an
            // outline gives an empty text, and the clipboard then keeps what it had.
            const std::string info = OutlineInfoText(shown.slots[0]);
            if (!info.empty()) {
                platform::Clipboard().SetText(info);
            }
        }
        if (options.updatePicked) {
            UpdatePickedElement(job, shown);
        }
    }
    if (options.appendFilters) {
        text += FilterSuffix(job);
    }
    return text;
}

std::string DescribeSelection(Job& job) {
    const SET_OF_SMALL_INTS every([](int) { return true; }, 0);
    const auto count = CountElementsInLayersUpTo(kSelectedBank, every, 0x7FFFFFFF);
    // Mode 0 gives the verb "selected" and also lets the clipboard text be written when that
    // option is on.
    return DescribeSelectionChange(job, 0, static_cast<int>(count), {});
}

} // namespace kv::view
