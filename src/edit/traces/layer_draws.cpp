/*
 * Gathers the draws a trace search has to judge and, once it has a verdict, selects the ones it
 * listed. Both functions install one action for straights and arcs and walk the unselected bank of
 * the active layers, reading the current element from Board(). The caller prepares the active
 * layer range before the walks.
 */
#include "edit/traces/layer_draws.hpp"

#include "board/elements/element_edges.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/action_loop.hpp"

#include <set>
#include <utility>

namespace kv {

std::map<int, std::vector<DBP>> ActiveLayerDraws() {
    std::map<int, std::vector<DBP>> layers;
    std::map<int, std::set<std::pair<std::pair<int, int>, std::pair<int, int>>>> seen;
    const ElementAction collect = [&] {
        const DBP element = Board().currentDbp;
        const END_PTS ends = MakeElementEdge(element).edge.EndPoints();
        auto key =
            std::pair{std::pair{ends.start.x, ends.start.y}, std::pair{ends.end.x, ends.end.y}};
        // Puts the smaller end first, so that (5,0)-(0,0) and (0,0)-(5,0) give one key. The first
        // draw walked is the one kept.
        if (key.second < key.first) {
            std::swap(key.first, key.second);
        }
        const int layer = Board().currentElement.layer;
        if (seen[layer].insert(key).second) {
            layers[layer].push_back(element);
        }
        return ACT_KEEP;
    };
    KIND_ACTION_TABLE table{};
    table[kStraight] = collect;
    table[kArc] = collect;
    // Must be in place before the walk below; it keeps clear REGIONs out of it.
    const ActionRegionFilterScope paintOnly([](REGION* region) { return !IsRegionClear(region); });
    ForEachActiveLayer(table, {.banks = 1U << kUnselectedBank});
    return layers;
}

int SelectListedDraws(SORTED_DBP_LIST& listed) {
    listed.Sort();
    const ElementAction select = [&listed] {
        // Re-filed into the pending bank, which the commit selects.
        return listed.Contains(Board().currentDbp) ? ACT_CHANGED : ACT_KEEP;
    };
    KIND_ACTION_TABLE table{};
    table[kStraight] = select;
    table[kArc] = select;
    // A failed walk returns before anything is committed.
    if (!ForEachActiveLayer(table, {.banks = 1U << kUnselectedBank})) {
        return -1;
    }
    return CommitAndReportCount(1, true, true);
}

} // namespace kv
