#pragma once

#include "board/edit/stretch_align.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"

#include <cstdint>
#include <functional>

namespace kv {

class DispatchTable;
class Job;

// The values the selection commands' dialogs show and keep for the run.
struct SELECTION_COMMAND_VALUES {
    DIM_UNITS padLargerThan{10, kUnitsMil};
    DIM_UNITS padSmallerThan{10, kUnitsMil};
    DIM_UNITS sizeLow{5, kUnitsMil};
    DIM_UNITS sizeHigh{10, kUnitsMil};
    DIM_UNITS apertureLargerThan{10, kUnitsMil};
    DIM_UNITS apertureSmallerThan{10, kUnitsMil};
    DIM_UNITS shorterThan{10, kUnitsMil};
    AREA_UNITS smallArea{100, kUnitsMil};
    AREA_UNITS areaLow{100, kUnitsMil};
    AREA_UNITS areaHigh{1000, kUnitsMil};
    DIM_UNITS duplicateTolerance{1, kUnitsMil};
    // The side or centre the align tool lines up (AlignMode).
    std::uint8_t alignMode = kAlignTop;
    // Delete (and Cut) ask first.
    bool confirmDelete = true;
};
SELECTION_COMMAND_VALUES& SelectionCommandValues();

// The searches of subsystems not built yet. A command whose search is
// missing stays disabled; tests install recording fakes.
struct SELECTION_SEARCH_SEAMS {
    // Selects the elements of the layers that have a duplicate within the
    // tolerance (0: exact); the count.
    std::function<int(const SET_OF_SMALL_INTS& layers, std::int32_t tolerance)> selectDuplicates;
    std::function<int(const SET_OF_SMALL_INTS& layers)> selectCovered;
    std::function<int(int layer)> selectPadsWithPlatedHoles;
    std::function<int(int first, int second)> selectOffCenterPads;
};
SELECTION_SEARCH_SEAMS& SelectionSearchSeams();

// The selected bank holds an element and the view shows it.
bool SelectionExists();

// Records DeleteSelected, then deletes every selected element in one edit
// step and shows "N elements deleted"; the count.
int DeleteSelection(Job& job);

// Over the active layers through the seams; -1 while the search is missing.
// The exact search records SelectDuplicateElements, the covered one
// SelectCoveredElements.
int SelectDuplicates(Job& job, std::int32_t tolerance);
int SelectCoveredElements(Job& job);

// The automation's DeleteSelected, SelectionProperties,
// GetInfoForSelectedPolygons, SelectDuplicateElements and
// SelectCoveredElements (-1 while their search is missing).
void BindSelectionCommandMembers(DispatchTable& table);

} // namespace kv
