#include "view/selection/selection_texts.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "board/elements/selected_pair.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "view/selection/selection_criteria.hpp"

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
    }
    return text;
}

} // namespace

std::string DescribeSelectionChange(int mode, int count, const SELECTION_CHANGE_OPTIONS& options) {
    std::string text = CountText(count, "element", ChangeVerb(mode), false);
    if (count != 0 && mode >= 0) {
        const SELECTED_PAIR shown = CollectUpToTwoShownElements();
        if (shown.foundCount == 1) {
            text += DescribeOneElement(shown.slots[0]);
        }
        static_cast<void>(options);
    }
    return text;
}

std::string DescribeSelection() {
    const SET_OF_SMALL_INTS every([](int) { return true; }, 0);
    const auto count = CountElementsInLayersUpTo(kSelectedBank, every, 0x7FFFFFFF);
    return DescribeSelectionChange(0, static_cast<int>(count), {});
}

} // namespace kv::view
