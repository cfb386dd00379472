/*
 * Collects REGION and record pairs, then serves them both as an ordered array and as a hashed set.
 * Add fills the list, Sort turns it into the other two, and Contains answers from the set, so
 * pairs added since the last Sort are not found.
 */
#include "board/walks/sorted_dbp_list.hpp"

#include "board/elements/element_collections.hpp"

#include <functional>
#include <iterator>

namespace kv {

SORTED_DBP_LIST::~SORTED_DBP_LIST() {
    DestroySortedDbpList(*this);
}

std::size_t SORTED_DBP_LIST::Sort() {
    array.insert(array.end(), std::make_move_iterator(list.begin()),
                 std::make_move_iterator(list.end()));
    list.clear();
    SortDbpList(array);
    // Rebuilt from the whole array, because a repeated Sort keeps the earlier pairs and appends
    // the new ones.
    members_.clear();
    members_.insert(array.begin(), array.end());
    return array.size();
}

bool SORTED_DBP_LIST::Contains(const DBP& pair) const {
    return members_.contains(pair);
}

std::size_t SORTED_DBP_LIST::PairHash::operator()(const DBP& pair) const {
    const std::size_t region = std::hash<const void*>{}(pair.region);
    return region ^ (std::hash<const void*>{}(pair.element) + 0x9E3779B97F4A7C15ULL +
                     (region << 6) + (region >> 2));
}

void DestroySortedDbpList(SORTED_DBP_LIST& list) {
    std::vector<DBP>().swap(list.list);
    std::vector<DBP>().swap(list.array);
    decltype(list.members_)().swap(list.members_);
}

} // namespace kv
