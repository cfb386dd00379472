/*
 * Flattens a chain of records into a list of group-and-record pairs, and looks up a name from its
 * id by scanning the map, which is keyed by name and so offers no quicker way.
 */
#include "board/store/chain_links.hpp"

namespace kv {

void AppendChainItems(CListE<DBP>& list, REGION* region) {
    for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
        list.AddTail({region, record});
    }
}

bool NameOfId(const std::map<std::string, std::int32_t, std::less<>>& map, std::string& name,
              std::int32_t id) {
    for (const auto& [key, value] : map) {
        if (value == id) {
            name = key;
            return true;
        }
    }
    return false;
}

} // namespace kv
