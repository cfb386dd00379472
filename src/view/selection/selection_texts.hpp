#pragma once

#include "geometry/primitives/element_ref.hpp"

#include <string>

namespace kv {
class Job;
}

namespace kv::view {

// What DescribeSelectionChange does beside building its text.
struct SELECTION_CHANGE_OPTIONS {
    // When elements were selected: the picked element is cleared and, with
    // exactly one shown element selected, filled from it.
    bool updatePicked = false;
    // Unless the selection state is unfiltered, " (" restrictions ")" follow.
    bool appendFilters = false;
};

// "3 elements added to selection", with the description of a single shown
// selected element after ", " and its net. A replacing selection with "Info
// To Clipboard When Selecting" on puts the size, perimeter and area of a
// first selected pad or polygon on the clipboard; with no shown element it
// puts nothing there.
std::string DescribeSelectionChange(Job& job, int mode, int count,
                                    const SELECTION_CHANGE_OPTIONS& options);
// The change text of the whole selection as a plain selection.
std::string DescribeSelection(Job& job);

// "width height perimeter area" of the element's outline in the display
// unit without unit names; empty when it has none.
std::string OutlineInfoText(const DBP& element);

} // namespace kv::view
