#pragma once

#include <string>

namespace kv::view {

// What DescribeSelectionChange does beside building its text.
struct SELECTION_CHANGE_OPTIONS {
    // When elements were selected: the picked element is cleared and, with
    // exactly one element selected, filled from it.
    bool updatePicked = false;
    // Unless the selection state is unfiltered, " (" restrictions ")" follow.
    bool appendFilters = false;
};

// "3 elements added to selection", with the description of a single shown
// selected element after ", " and its net.
std::string DescribeSelectionChange(int mode, int count, const SELECTION_CHANGE_OPTIONS& options);
// The change text of the whole selection as a plain selection.
std::string DescribeSelection();

} // namespace kv::view
