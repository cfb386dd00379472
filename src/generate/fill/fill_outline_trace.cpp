#include "generate/fill/fill_outline_trace.hpp"

#include <algorithm>

namespace kv::polyfill {

namespace {

bool IsBoundary(const H_LIST& c) {
    return c.kind == kCrossingSpanStart || c.kind == kCrossingSpanEnd;
}

// Whether a crossing of the line other than the two ids lies in [lo, hi)
// (or (lo, hi] when closedAbove); the sentinels never count.
bool OtherIdBetween(const std::vector<H_LIST>& line, std::int32_t lo, std::int32_t hi,
                    bool closedAbove, std::int32_t idA, std::int32_t idB) {
    auto at = std::lower_bound(line.begin() + 1, line.end() - 1, lo,
                               [](const H_LIST& c, std::int32_t x) { return c.x < x; });
    for (; at != line.end() - 1 && at->x <= hi; ++at) {
        const bool inside = closedAbove ? at->x > lo : at->x < hi;
        if (inside && at->id != idA && at->id != idB) {
            return true;
        }
    }
    return false;
}

// Joining one line's entry to another's, both lists sorted by x.
struct JOIN_LINES {
    std::vector<H_LIST>& previous;
    std::int32_t previousY;
    std::vector<H_LIST>& current;
    std::int32_t y;
    bool inward;
    const OUTLINE_TRACER::Draw& draw;

    // The previous line's entry is used up either way; false when a crossing
    // of another id lies between the two.
    bool Join(std::size_t p, std::size_t c) {
        H_LIST& before = previous[p];
        const H_LIST& now = current[c];
        before.kind = kCrossingCancelled;
        if (before.x != now.x) {
            const std::int32_t lo = std::min(before.x, now.x);
            const std::int32_t hi = std::max(before.x, now.x);
            const bool previousIsLower = before.x < now.x;
            const std::vector<H_LIST>& lower = previousIsLower ? previous : current;
            const std::vector<H_LIST>& upper = previousIsLower ? current : previous;
            if (OtherIdBetween(lower, lo, hi, false, before.id, now.id) ||
                OtherIdBetween(upper, lo, hi, true, before.id, now.id)) {
                return false;
            }
        }
        draw({before.x, previousY}, {now.x, y});
        return true;
    }

    // The entry of the other list with the id and the joining mark: backward
    // from the end down to from when searching back, else forward from from.
    static std::size_t FindJoining(const std::vector<H_LIST>& other, std::size_t from,
                                   std::int32_t id, bool back) {
        const std::size_t end = other.size() - 1;
        if (back) {
            for (std::size_t i = end; i-- > std::max<std::size_t>(from, 1);) {
                if (other[i].id == id && other[i].kind == kCrossingJoining) {
                    return i;
                }
            }
            return 0;
        }
        for (std::size_t i = std::max<std::size_t>(from, 1); i < end; ++i) {
            if (other[i].id == id && other[i].kind == kCrossingJoining) {
                return i;
            }
        }
        return 0;
    }
};

} // namespace

void OUTLINE_TRACER::Line(std::vector<H_LIST>& crossings, std::int32_t y, bool inward,
                          const Draw& draw) {
    if (hasPrevious_ && previous_.size() > 2 && crossings.size() > 2) {
        JOIN_LINES lines{previous_, previousY_, crossings, y, inward, draw};
        const std::size_t previousEnd = previous_.size() - 1;
        // This line's boundaries, each to its partner on the line before.
        std::size_t search = 1;
        for (std::size_t c = 1; c + 1 < crossings.size() && search < previousEnd; ++c) {
            const H_LIST& now = crossings[c];
            if (!IsBoundary(now)) {
                continue;
            }
            std::size_t partner = 0;
            for (std::size_t p = search; p < previousEnd; ++p) {
                if (previous_[p].id == now.id && previous_[p].kind == now.kind) {
                    partner = p;
                    break;
                }
            }
            if (partner != 0) {
                search = partner + 1;
                if (lines.Join(partner, c)) {
                    continue;
                }
            }
            const bool back = (now.kind == kCrossingSpanStart) == inward;
            const std::size_t closing = JOIN_LINES::FindJoining(previous_, search, now.id, back);
            if (closing != 0 && lines.Join(closing, c)) {
                search = std::max(search, closing + 1);
            }
        }
        // The previous line's boundaries left, each closed on this line.
        std::size_t at = 1;
        for (std::size_t p = 1; p < previousEnd; ++p) {
            const H_LIST& before = previous_[p];
            if (!IsBoundary(before)) {
                continue;
            }
            const bool back = (before.kind == kCrossingSpanStart) == inward;
            const std::size_t closing = JOIN_LINES::FindJoining(crossings, at, before.id, back);
            if (closing != 0 && lines.Join(p, closing)) {
                at = std::max(at, closing + 1);
            }
        }
    }
    previous_ = crossings;
    previousY_ = y;
    hasPrevious_ = true;
}

} // namespace kv::polyfill
