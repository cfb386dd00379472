/*
 * Finds a chain of copper areas joining two hole positions, passing from area to area through
 * holes they share, and turns it into text. The areas of the board layers go into one spatial
 * index and the holes into a list sorted by x. The walk keeps a stack of levels, each holding the
 * points it arrived with and the areas found under them; going down into an area makes the holes
 * inside it the next level's points. Once an area holds the target, the stack is unwound from the
 * top, choosing one hole per level.
 */
#include "netlist/holepath/hole_path.hpp"

#include "foundation/reporting/progress.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "view/texts/point_texts.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

namespace kv {

namespace {

int Sign(std::int64_t value) {
    return (value > 0) - (value < 0);
}

// Coordinates are widened to 64 bits before subtracting, as the difference of two 32-bit values
// may not fit in 32. Rounding creates ties: from (0,0), the point (1,1) at 1.41 counts as 1, the
// same as (1,0).
std::uint64_t Distance(lPOINT a, lPOINT b) {
    const std::int64_t dx = static_cast<std::int64_t>(b.x) - a.x;
    const std::int64_t dy = static_cast<std::int64_t>(b.y) - a.y;
    if (dy == 0) {
        return static_cast<std::uint64_t>(std::llabs(dx));
    }
    if (dx == 0) {
        return static_cast<std::uint64_t>(std::llabs(dy));
    }
    return static_cast<std::uint64_t>(
        std::llround(std::sqrt(static_cast<double>(dx * dx + dy * dy))));
}

// The copper areas as one index; a group's board layer rides in its id
// word. The areas on the current path are marked, not removed: the walk
// skips them the same way.
class GROUP_INDEX {
public:
    explicit GROUP_INDEX(const BOARD_LAYER_GROUPS& groups) : set_(0U, true) {
        for (std::size_t boardLayer = 0; boardLayer < groups.size(); ++boardLayer) {
            for (const lPOLYGROUP* group = groups[boardLayer].groups.get(); group != nullptr;
                 group = group->next) {
                // Works on copies, because next and tag are changed here and the caller's groups
                // are const. Clearing next makes each group enter the index alone.
                auto* copy = new lPOLYGROUP(*group);
                copy->next = nullptr;
                // The low six bits stay and the board layer goes above them: layer 3 with low bits
                // 5 gives 192 + 5 = 197, and 197 >> 6 is 3 again in SearchHolePath.
                copy->tag = (copy->tag & 63) | static_cast<std::int32_t>(boardLayer << 6);
                set_.AddGroup(copy);
            }
        }
        set_.BuildTree();
    }

    // The areas off the path that hold one of the points, put on the path.
    std::vector<GRP_QT_ENTRY*> TakeHolding(const std::vector<lPOINT>& points) {
        std::vector<GRP_QT_ENTRY*> taken;
        for (const lPOINT point : points) {
            // A box of zero size limits the tree walk to areas whose box touches the point.
            const lRECT box{point.x, point.y, point.x, point.y};
            AnyInGroupTree(
                set_.Root(),
                [&](GRP_QT_ENTRY& entry) {
                    // The mark also keeps an area from being taken twice when several points of
                    // one frontier lie in it.
                    if (onPath_.count(&entry) == 0 && Holds(entry, point)) {
                        onPath_.insert(&entry);
                        taken.push_back(&entry);
                    }
                    // Returning false lets the walk go on to further areas at this point, such as
                    // those on other board layers.
                    return false;
                },
                &box);
        }
        return taken;
    }
    // Undoes TakeHolding for one level; the list must be the one that call returned, or areas
    // still on the path would be freed.
    void PutBack(const std::vector<GRP_QT_ENTRY*>& taken) {
        for (GRP_QT_ENTRY* entry : taken) {
            onPath_.erase(entry);
        }
    }
    static bool Holds(GRP_QT_ENTRY& entry, lPOINT point) {
        // The trees are ensured before they are asked. The box test comes first and spares the
        // tree most misses.
        entry.trees.Ensure(1);
        return entry.box.ContainsPoint(point) && entry.trees.ContainsPoint(point.x, point.y);
    }

private:
    GRP_QT set_;
    std::unordered_set<const GRP_QT_ENTRY*> onPath_;
};

// The hole points by x, for the holes inside an area.
class HOLE_INDEX {
public:
    explicit HOLE_INDEX(std::span<const lPOINT> holes) : holes_(holes.begin(), holes.end()) {
        std::sort(holes_.begin(), holes_.end(),
                  [](lPOINT a, lPOINT b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    }
    std::vector<lPOINT> Inside(GRP_QT_ENTRY& entry) const {
        std::vector<lPOINT> inside;
        // The sort by x lets the search jump to the box's left edge and stop past its right one.
        // For holes at x 1, 4, 6, 9 and a box from 3 to 7, only 4 and 6 are tested.
        auto it = std::lower_bound(holes_.begin(), holes_.end(), entry.box.minx,
                                   [](lPOINT p, std::int32_t x) { return p.x < x; });
        for (; it != holes_.end() && it->x <= entry.box.maxx; ++it) {
            if (GROUP_INDEX::Holds(entry, *it)) {
                inside.push_back(*it);
            }
        }
        return inside;
    }

private:
    std::vector<lPOINT> holes_;
};

// The frontier point inside the area nearest to p, p left out; p itself
// when there is none (the two holes share one place).
lPOINT ClosestPointInGroup(GRP_QT_ENTRY& entry, lPOINT p, const std::vector<lPOINT>& frontier) {
    std::vector<lPOINT> inside;
    for (const lPOINT point : frontier) {
        if (point != p && GROUP_INDEX::Holds(entry, point)) {
            inside.push_back(point);
        }
    }
    // NearestPoint leaves its output alone when the list is empty, so presetting p supplies the
    // fallback.
    lPOINT nearest = p;
    NearestPoint(p, inside, nearest);
    return nearest;
}

// One level of the walk: its frontier, the areas it took and the next of
// them to go down into.
struct LEVEL {
    std::vector<lPOINT> frontier;
    std::vector<GRP_QT_ENTRY*> taken;
    // Already counts the area being explored, so taken[next - 1] is the one the level above came
    // from.
    std::size_t next = 0;
};

} // namespace

bool NearestPoint(lPOINT query, std::span<const lPOINT> points, lPOINT& nearest) {
    bool found = false;
    std::uint64_t best = 0;
    lPOINT bestPoint{0, 0};
    for (const lPOINT point : points) {
        const std::uint64_t distance = Distance(query, point);
        if (found && distance > best) {
            continue;
        }
        if (found && distance == best) {
            // The sign is 1 above, 0 level and -1 below. For query (0,0) and points (-5,0),
            // (0,-5), (5,0), (0,5) in that order, the best goes from (-5,0) to (5,0) to (0,5);
            // (0,-5) is passed over.
            const int dy = Sign(static_cast<std::int64_t>(point.y) - query.y);
            const int bestDy = Sign(static_cast<std::int64_t>(bestPoint.y) - query.y);
            const bool rightOfLeft =
                dy == 0 && bestDy == 0 && point.x > query.x && bestPoint.x < query.x;
            if (!(dy > bestDy || rightOfLeft)) {
                continue;
            }
        }
        found = true;
        best = distance;
        bestPoint = point;
    }
    if (found) {
        nearest = bestPoint;
    }
    return found;
}

// Returns the first chain the depth-first walk meets, which need not be the shortest. A start
// outside the copper takes no area, so its level is popped at once and the result is empty.
std::vector<HOLE_PATH_STEP> SearchHolePath(const BOARD_LAYER_GROUPS& groups,
                                           std::span<const lPOINT> holes, lPOINT start,
                                           lPOINT target) {
    GROUP_INDEX index(groups);
    const HOLE_INDEX holeIndex(holes);
    std::vector<LEVEL> levels;
    GRP_QT_ENTRY* reached = nullptr;
    const auto descend = [&](std::vector<lPOINT> frontier) {
        LEVEL& level = levels.emplace_back();
        level.frontier = std::move(frontier);
        level.taken = index.TakeHolding(level.frontier);
        ShowProgressCount(static_cast<int>(levels.size()));
        for (GRP_QT_ENTRY* entry : level.taken) {
            // The target is tested as soon as areas are taken, so the walk ends without going down
            // into the one that holds it.
            if (GROUP_INDEX::Holds(*entry, target)) {
                reached = entry;
                return;
            }
        }
    };
    descend({start});
    while (reached == nullptr && !levels.empty()) {
        LEVEL& level = levels.back();
        if (level.next < level.taken.size()) {
            // The index moves on before descend, and level is not used after it: descend appends
            // to levels, which can move the elements and leave the reference dangling.
            GRP_QT_ENTRY* entry = level.taken[level.next++];
            descend(holeIndex.Inside(*entry));
        } else {
            // Areas of an exhausted level become free again, so another branch can pass through
            // them.
            index.PutBack(level.taken);
            levels.pop_back();
        }
    }
    std::vector<HOLE_PATH_STEP> steps;
    lPOINT to = target;
    // Say start S lies in area A, hole H in A and B, target T in B. The top level gives B from T
    // to H, the one below gives A from H to S, and then the stack is empty.
    for (GRP_QT_ENTRY* area = reached; area != nullptr && !levels.empty();) {
        LEVEL& level = levels.back();
        const lPOINT from = ClosestPointInGroup(*area, to, level.frontier);
        steps.push_back({static_cast<int>(area->Group()->tag >> 6), to, from});
        to = from;
        levels.pop_back();
        area = levels.empty() ? nullptr : levels.back().taken[levels.back().next - 1];
    }
    return steps;
}

std::string HolePathText(const std::vector<HOLE_PATH_STEP>& steps, lPOINT start, lPOINT target) {
    if (steps.empty()) {
        return FormatString("No connection from %s to %s", view::FormatPointParenthesized(start),
                            view::FormatPointParenthesized(target));
    }
    std::string text;
    for (const HOLE_PATH_STEP& step : steps) {
        if (!text.empty()) {
            text += "\n";
        }
        // The step's to is printed first, so the lines read from the target towards the start.
        text += FormatString("Board layer #%d: from %s to %s", step.boardLayer,
                             view::FormatPointParenthesized(step.to),
                             view::FormatPointParenthesized(step.from));
    }
    return text;
}

} // namespace kv
