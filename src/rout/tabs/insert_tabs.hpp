#pragma once

#include "board/store/board_storage.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_record.hpp"
#include "rout/tabs/tab_layout.hpp"

#include <cstdint>
#include <vector>

namespace kv {

// A place on a path: the point and the vertex index of the edge it lies on.
struct TAB_END {
    lPOINT point;
    std::int32_t index;
};

// What cutting one path at its tabs leaves: the pieces (open polygons in
// the path's direction), the perforation hole centres and the number of
// tabs; count -1 when refused (the refusal has been shown).
struct TAB_CUT {
    std::vector<lPOLY> pieces;
    std::vector<lPOINT> holes;
    int count = -1;
};

// Cuts a tab out of the path: `ahead` the tab's end ahead in the direction of
// travel, `behind` the end behind. A closed path is opened (nothing is
// finished yet); an open one finishes the piece before the tab (after it for
// the backward series) into `pieces`. Returns what remains to be worked on.
lPOLY CutPathAtTab(const lPOLY& path, TAB_END ahead, TAB_END behind, int type,
                   std::vector<lPOLY>& pieces);

// The hole centres of one tab along the row beside the path, from the tab's
// end behind to the end ahead.
void GeneratePerforations(const ROUTING_PATH& path, TAB_END behind, TAB_END ahead,
                          const PERFORATION_SETTINGS& perf, std::vector<lPOINT>& holes);

// Where the tabs go on the path for the click and how the path falls apart;
// the board is not touched.
TAB_CUT CutTabs(lPOINT click, const ROUTING_PATH& path, const TAB_SETTINGS& tabs,
                const PERFORATION_SETTINGS& perf);

// CutTabs, then the pieces filed as routing paths like the source and the
// holes as flashes of the perforation tool's D-code, at `at` (the work bank
// paired with the path's). The number of tabs, or -1 with nothing filed; the
// caller removes the source path and commits.
int InsertTabs(lPOINT click, const ROUTING_PATH& path, const POSITION& at, const TAB_SETTINGS& tabs,
               const PERFORATION_SETTINGS& perf);

// Break Tabs At Corners For Selected: four corner tabs on every selected path
// (at least two perforation holes each), a path cut being replaced by its
// pieces, as one command; the result of the path frame.
int InsertTabsAtSelectedCorners(const TAB_SETTINGS& tabs, const PERFORATION_SETTINGS& perf);

} // namespace kv
