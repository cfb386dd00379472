#pragma once

#include "board/store/board_storage.hpp"
#include "foundation/containers/small_int_set.hpp"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace kv {

class Job;

// A drill-hole group: a REGION of flashes of an NC tool D-code; its element
// chain is the drilling order.
bool IsDrillHoleGroup(const REGION& region);
// The straight distances between consecutive holes in chain order.
double DrillGroupPathLength(const REGION& region);
// The group's holes in the order of a sort method (ElementOrderMode); the
// serpentines order holes level along a band by the cross coordinate upward.
std::vector<DBP> SortedDrillHoles(REGION& group, int method);
// The group's element chain in that order.
void RelinkDrillHoles(REGION& group, const std::vector<DBP>& holes);

// The drill-hole groups of the layers in ascending order, bank by bank.
void ForEachDrillHoleGroup(const SET_OF_SMALL_INTS& layers,
                           std::initializer_list<std::uint32_t> banks,
                           const std::function<void(REGION&)>& fn);

struct DRILL_SORT_RESULT {
    double before = 0;
    double after = 0;
    // The new orders were linked in.
    bool relinked = false;
};

// Records the SortDrillHoles statement (also for an empty set, which ends
// it); clears the undo history, gives the selection back, merges like
// REGIONs and sorts every drill-hole group of the layers' unselected lists.
// A longer result is asked about first: No keeps every group's old order.
// Shows the change, marks the job modified and, with showPath, the path.
DRILL_SORT_RESULT SortDrillHolesInLayers(Job& job, const SET_OF_SMALL_INTS& layers, int method,
                                         bool showPath);

// The total path length of the layers' drill-hole groups in both lists on
// the status bar ("Path length = %s"), or "No holes found" when no group has
// two holes. Returns the total.
double ShowDrillPath(Job& job, const SET_OF_SMALL_INTS& layers);

// The script's SortDrillHoles: a method outside 0..3 reports error 136 and
// sorts nothing; the layer list is parsed as the board parses one.
bool SortDrillHolesFromScript(Job& job, const std::string& layers, int method, int showPath);
// The script's DrillPathLengthInLayer: the path length of the layer's
// drill-hole groups in both lists, in display units; 0 for a layer outside
// 1..255.
double DrillPathLengthInLayer(Job& job, int layer);

} // namespace kv
