#pragma once

#include "board/store/board_storage.hpp"
#include "board/walks/action_loop.hpp"

#include <cstdint>
#include <set>
#include <span>
#include <string>

namespace kv {

// Selection by a list of elements. Each returns the number of elements whose
// selection changed, -1 on failure (the board then as it was); with report
// the count goes to the status bar.

// The listed unselected elements of every layer with data become selected;
// components never do.
int SelectListedElements(std::span<const DBP> list, bool report);
// mode >= 0 as SelectListedElements; mode < 0 deselects the listed selected
// elements.
int ChangeSelectionOfListedElements(std::span<const DBP> list, int mode, bool report);
// Every unselected element of the layer that the list does not hold.
int SelectUnlistedElementsOfLayer(std::span<const DBP> list, int layer);

// The verdict the searches below give the elements they find.
using DuplicateAction = ElementAction;

// Applies the action to every flash, straight draw and arc of the active
// layers that equals another of its kind whose aperture has the same shape,
// so that one of each group of equal elements is spared. A draw equals its
// reverse; regions, routing paths and components are never searched. Runs
// under the caller's RunWithLongJumpGuard: a failed walk aborts there.
// Returns the change count.
int SearchDuplicates(const DuplicateAction& action);

// Among flashes no farther apart than the tolerance, applies the action to
// all but one with the largest aperture. The filter chooses the flash
// REGIONs searched. Under the caller's guard; returns the change count.
int ResolveCloseFlashes(const DuplicateAction& action, std::int32_t tolerance,
                        ActionRegionFilter filter);

// The callback on every flash of the active layers (of one D-code number, or
// every one for 0); under the caller's guard. Returns the change count.
int ApplyToFlashes(const ElementAction& callback, ActionRegionFilter filter, int dcodeNumber);

// The integers as runs of consecutive numbers, such as "1-3, 7".
std::string FormatIntSetText(const std::set<int>& set);

} // namespace kv
