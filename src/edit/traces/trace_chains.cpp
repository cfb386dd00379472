/*
 * Walks a layer's straight and arc draws from end point to end point, gathers those that connect,
 * and reports their number and summed length. FollowChain copies the draws of one layer entry into
 * a vector and gives it to CHAIN_WALK, which works on indices into that vector and one flag per
 * draw. The board's elements are not re-filed until SelectChainDraws runs. The walk has a fixed
 * order: StartAt picks the first draw, one of the two Follow methods sets the flags, and
 * CollectChain then reads them.
 */
#include "edit/traces/trace_chains.hpp"

#include "board/edit/work_banks.hpp"
#include "board/elements/element_edges.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/sorted_dbp_list.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Ends and length are worked out once at collection, so the walk compares points without building
// edges again.
struct CHAIN_DRAW {
    DBP element;
    END_PTS ends;
    double length;
};

using PointKey = std::pair<std::int32_t, std::int32_t>;

// Pairs order by x and then y, which the map and the set need. Points match only when both
// coordinates are equal; there is no tolerance.
PointKey KeyOf(lPOINT p) {
    return {p.x, p.y};
}

// The draws of the entry, full circles left out, a draw with the same two
// ends as an earlier one of its sub-layer left out too.
std::vector<CHAIN_DRAW> CollectChainDraws(const LAYER_ENTRY& entry) {
    std::vector<CHAIN_DRAW> draws;
    std::set<std::tuple<std::int32_t, PointKey, PointKey>> seen;
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (REGION* region = s->chain; region != nullptr; region = region->next) {
            if (region->kind != kStraight && region->kind != kArc) {
                continue;
            }
            for (ELEMENT_RECORD* record = region->records; record != nullptr;
                 record = record->next) {
                const EDGE edge = MakeElementEdge({region, record});
                if (edge.edge.IsFullCircle()) {
                    continue;
                }
                const END_PTS ends = edge.edge.EndPoints();
                PointKey a = KeyOf(ends.start);
                PointKey b = KeyOf(ends.end);
                // The smaller key goes first so that direction does not matter: (5,0) to (1,9) and
                // (1,9) to (5,0) both give the pair (1,9), (5,0).
                if (b < a) {
                    std::swap(a, b);
                }
                // The insert fails for a key already present, so the first draw met is kept. The
                // sub-layer number in the key keeps equal draws of different sub-layers apart.
                if (seen.insert({s->number, a, b}).second) {
                    draws.push_back({{region, record}, ends, edge.edge.Length()});
                }
            }
        }
    }
    return draws;
}

// The point must be one of the draw's ends; any other point yields the start. A draw whose ends
// coincide gives back the same point.
lPOINT OtherEnd(const CHAIN_DRAW& draw, lPOINT at) {
    return draw.ends.start == at ? draw.ends.end : draw.ends.start;
}

// Draws are joined through a map from end point to draw indices. A flag set in inChain_ is never
// cleared, so one object serves one walk.
class CHAIN_WALK {
public:
    explicit CHAIN_WALK(std::vector<CHAIN_DRAW> draws)
        : draws_(std::move(draws)), inChain_(draws_.size(), false) {
        for (std::size_t i = 0; i < draws_.size(); ++i) {
            ends_[KeyOf(draws_[i].ends.start)].push_back(i);
            // A draw that ends where it starts is filed once; filed twice, it would appear as two
            // continuations and stop FollowSingle.
            if (!(draws_[i].ends.end == draws_[i].ends.start)) {
                ends_[KeyOf(draws_[i].ends.end)].push_back(i);
            }
        }
    }

    // The draw to start with at the point: the picked one when it ends
    // there, else the first that does.
    std::optional<std::size_t> StartAt(lPOINT p, const DBP& picked) const {
        const auto at = ends_.find(KeyOf(p));
        if (at == ends_.end()) {
            return std::nullopt;
        }
        // The picked draw can be absent here, for example when collection dropped it in favour of
        // an earlier draw with the same ends; that case falls through to the first draw at the
        // point.
        for (const std::size_t i : at->second) {
            if (draws_[i].element == picked) {
                return i;
            }
        }
        // A map entry is created by the push that files a draw in it, so the vector has at least
        // one item.
        return at->second.front();
    }

    // On from the draw entered at the point while exactly one draw not yet
    // in the chain continues it; the chain's far end.
    lPOINT FollowSingle(std::size_t draw, lPOINT entered) {
        for (;;) {
            // Flagged before the far end is searched, so the draw cannot be counted as its own
            // continuation.
            inChain_[draw] = true;
            const lPOINT far = OtherEnd(draws_[draw], entered);
            const std::vector<std::size_t> next = Unvisited(far);
            // None left means a dead end or a closed loop, two or more a junction. With A from
            // (0,0) to (10,0) and two more draws leaving (10,0), a walk entering A at (0,0) stops
            // at (10,0) with A alone.
            if (next.size() != 1) {
                return far;
            }
            draw = next.front();
            entered = far;
        }
    }

    // Every draw reached through shared ends; the last end reached.
    lPOINT FollowAll(std::size_t draw, lPOINT entered) {
        // This value stands when the draw has no neighbours.
        lPOINT last = OtherEnd(draws_[draw], entered);
        std::deque<std::size_t> work{draw};
        inChain_[draw] = true;
        while (!work.empty()) {
            const CHAIN_DRAW& current = draws_[work.front()];
            work.pop_front();
            // Both ends are searched, so branches at the starting point join too, unlike in
            // FollowSingle, which looks only ahead.
            for (const lPOINT end : {current.ends.start, current.ends.end}) {
                for (const std::size_t next : Unvisited(end)) {
                    // Flagged when queued, not when taken out, so a draw reachable from two sides
                    // enters the queue once.
                    inChain_[next] = true;
                    work.push_back(next);
                    last = OtherEnd(draws_[next], end);
                }
            }
        }
        return last;
    }

    // The chain's draws into the list; their summed length.
    double CollectChain(SORTED_DBP_LIST& list) const {
        double length = 0;
        // Goes by index, so the list and the sum follow the order of collection and not that of
        // the walk.
        for (std::size_t i = 0; i < draws_.size(); ++i) {
            if (inChain_[i]) {
                list.Add(draws_[i].element);
                length += draws_[i].length;
            }
        }
        return length;
    }

private:
    // Must stay declared before inChain_, whose initializer takes its size from this vector after
    // the move.
    std::vector<CHAIN_DRAW> draws_;
    std::vector<bool> inChain_;
    std::map<PointKey, std::vector<std::size_t>> ends_;

    std::vector<std::size_t> Unvisited(lPOINT p) const {
        std::vector<std::size_t> found;
        const auto at = ends_.find(KeyOf(p));
        if (at != ends_.end()) {
            for (const std::size_t i : at->second) {
                if (!inChain_[i]) {
                    found.push_back(i);
                }
            }
        }
        return found;
    }
};

// The chain re-filed into the work bank of its bank; the selection commit
// then selects what came from the unselected bank.
bool SelectChainDraws(LAYER_ENTRY& entry, SORTED_DBP_LIST& chain) {
    // Sorted before the walk starts, because the action looks up every element it meets with
    // Contains.
    chain.Sort();
    const ElementAction mark = [&chain] {
        return chain.Contains(Board().currentDbp) ? ACT_CHANGED : ACT_KEEP;
    };
    // The other kinds get no action; a chain holds nothing but straight draws and arcs.
    KIND_ACTION_TABLE table{};
    table[kStraight] = mark;
    table[kArc] = mark;
    return RunGuardedActionWalk([&] {
        const BankBytesScope banks;
        Board().sourceBank = static_cast<std::uint8_t>(entry.bank->number);
        Board().insertBank = static_cast<std::uint8_t>(WorkBankOf(entry.bank->number));
        return ProcessLayerEntryForAction(false, table, entry, false);
    });
}

} // namespace

int FollowChain(CHAIN_REQUEST& request, const DBP& picked, lPOINT cursor) {
    if (picked.element == nullptr) {
        return -1;
    }
    // Set as the last step, so each early return below leaves -1.
    int selected = -1;
    RunGuarded([&] {
        const POSITION position = GetRegionPosition(picked.region);
        const std::uint32_t bank = request.selectedBank ? kSelectedBank : kUnselectedBank;
        LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(position.layer)];
        const END_PTS ends = MakeElementEdge(picked).edge.EndPoints();
        // On a tie the start point wins.
        const lPOINT start = cursor.DistanceToD(ends.start.x, ends.start.y) <=
                                     cursor.DistanceToD(ends.end.x, ends.end.y)
                                 ? ends.start
                                 : ends.end;
        std::vector<CHAIN_DRAW> draws = CollectChainDraws(entry);
        if (draws.empty()) {
            ReportError(kErrNothingSelectedByFrame);
            return;
        }
        CHAIN_WALK walk(std::move(draws));
        const std::optional<std::size_t> first = walk.StartAt(start, picked);
        if (!first) {
            ReportError(kErrNoChainAtCursor);
            return;
        }
        // Both ends are stored before anything is selected, so the request holds them even when
        // the selection fails.
        request.first = start;
        request.last =
            request.allBranches ? walk.FollowAll(*first, start) : walk.FollowSingle(*first, start);
        SORTED_DBP_LIST chain;
        const double length = walk.CollectChain(chain);
        const int count = static_cast<int>(chain.list.size());
        // Draws from the selected bank are selected already; for them the chain is just measured
        // and counted.
        if (!request.selectedBank) {
            if (!SelectChainDraws(entry, chain)) {
                return;
            }
            CommitAndReportCount(1, true, false);
        }
        SetStatusText(FormatString("Chain length = %s %s (%s)", FormatLengthDouble(length).c_str(),
                                   std::string(CurrentUnitsName()).c_str(),
                                   CountTextLower(count, "trace", false, false).c_str()));
        selected = count;
    });
    return selected;
}

} // namespace kv
