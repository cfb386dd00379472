#pragma once

#include "board/store/board_storage.hpp"
#include "board/walks/sorted_dbp_list.hpp"

#include <map>
#include <vector>

namespace kv {

// The straight and arc draws of the active layers' unselected bank, per
// layer, of REGIONs that paint; a draw with the same two ends as one already
// listed is left out.
std::map<int, std::vector<DBP>> ActiveLayerDraws();

// The listed draws of the active layers selected (the list sorted first) and
// committed; the count reported, -1 when the walk failed.
int SelectListedDraws(SORTED_DBP_LIST& listed);

} // namespace kv
