/*
 * Gathers the net ids found on board elements into an ordered set and turns that set into the
 * texts of a net list. UsedNetTexts calls UsedNetIds afresh each time, so its result follows the
 * current board and nothing is kept between calls.
 */
#include "board/walks/used_nets.hpp"

#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/dbp_visitors.hpp"
#include "board/walks/region_visitors.hpp"

namespace kv {

std::set<std::int32_t> UsedNetIds() {
    std::set<std::int32_t> ids;
    const auto collect = [&ids](REGION* region) {
        if (region->kind == kRoutingPath || region->kind == kComponent) {
            return true;
        }
        // Where a record keeps its net word depends on the region's kind, so the kind goes along
        // with each record; a null word leaves nothing to collect.
        ForEachRecordData(region, [&ids, region](ELEMENT_RECORD& record) {
            if (const std::int32_t* word = GetRecordNetWord(region->kind, &record)) {
                if (const std::int32_t id = NetNumberOfWord(*word); id != kNetNumberNone) {
                    ids.insert(id);
                }
            }
        });
        return true;
    };
    for (std::uint32_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
        const ELEMENT_BANK& b = Board().banks[bank];
        for (int layer = 1; layer <= b.highestUsedLayer; ++layer) {
            if ((LayerDesc(layer).cfg.state & kLayerNegative) == 0) {
                VisitLayerEntryRegions(b.entries[static_cast<std::size_t>(layer)], false, true,
                                       false, collect);
            }
        }
    }
    return ids;
}

std::vector<std::string> UsedNetTexts() {
    const std::set<std::int32_t> used = UsedNetIds();
    std::vector<std::string> texts;
    for (const std::int32_t reserved : {kNetNumberNone, kNetNumberSeveral, kNetNumberNoConnect}) {
        texts.push_back(NetNumberText(reserved));
    }
    for (const auto& [name, id] : NetNames().Entries()) {
        if (IsNamedNetNumber(id) && used.contains(id)) {
            texts.push_back(name);
        }
    }
    // The set is ordered, so starting at 0 passes over the negative ids: {-7, 3, 12} yields "3"
    // and "12".
    for (auto it = used.lower_bound(0); it != used.end(); ++it) {
        texts.push_back(std::to_string(*it));
    }
    return texts;
}

} // namespace kv
