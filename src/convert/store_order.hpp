#pragma once

#include "geometry/primitives/clist.hpp"
#include "geometry/primitives/element_ref.hpp"

#include <cstddef>
#include <span>
#include <unordered_map>
#include <vector>

namespace kv {

// The elements of a run ranked by their place in the store: bank, layer and
// sub-layer, then the place of each enclosing group in its chain, then the
// record's place in its group. Records carry no id and their addresses
// change from run to run, so whatever a run orders it orders by rank, and
// two runs over the same board give the same order.
// The ranks are worked out at the first question, so a run that never
// orders anything (no crossing found) does not pay for them.
class STORE_ORDER {
public:
    explicit STORE_ORDER(std::span<const DBP> elements);

    // The element's rank; an element the run was not given ranks last.
    std::size_t RankOf(const DBP& element) const;
    bool Less(const DBP& a, const DBP& b) const { return RankOf(a) < RankOf(b); }

private:
    void Rank() const;

    std::vector<DBP> elements_;
    mutable bool ranked_ = false;
    mutable std::unordered_map<const ELEMENT_RECORD*, std::size_t> ranks_;
};

// The list's elements in list order.
std::vector<DBP> ElementsOf(const CListE<DBP>& list);

} // namespace kv
