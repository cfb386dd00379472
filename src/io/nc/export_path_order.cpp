/*
 * Orders export paths to shorten the moves between them. OrderExportPaths sorts by tool, layer,
 * block context and, unless ignored, precedence, then splits the result into runs that compare
 * equal. ChainExportPathsByProximity reorders each run of two or more by going from the exit of
 * one path to the nearest remaining entry. The position carries over between such runs and returns
 * to the origin when their layer changes; a run of one path neither moves nor updates it.
 */
#include "io/nc/export_path_order.hpp"

#include "board/routing/routing_path.hpp"
#include "board/store/board_storage.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "geometry/search/point_tree.hpp"
#include "geometry/search/quadtree.hpp"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <optional>
#include <utility>

namespace kv {

namespace {

int AsInt(std::strong_ordering order) {
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Block ids level by level from the outermost; a shorter context first.
std::strong_ordering CompareStepRepeatContexts(const SR_STACK& a, const SR_STACK& b) {
    return std::lexicographical_compare_three_way(
        a.levels.begin(), a.levels.end(), b.levels.begin(), b.levels.end(),
        [](const SR_PTR& x, const SR_PTR& y) { return x.ownerWords[0] <=> y.ownerWords[0]; });
}

// 0 goes before every other precedence.
std::pair<bool, std::int32_t> PrecedenceKey(const EXPORT_PATH& path) {
    // The flag compares first: 0 gives {false, 0}, ahead of {true, -3} and {true, 2}.
    return {path.path->precedence != 0, path.path->precedence};
}

// The nearest entry to the point; an item replaces the best only when it is
// strictly nearer, so on a tie the first met in the search order stays.
BBNODE<ROUTING_PATH_AND_POINT>* FirstNearestEntry(QT1P<ROUTING_PATH_AND_POINT>& tree,
                                                  lPOINT point) {
    // The accept function captures the search itself by reference, so it compares with the best
    // distance as it shrinks. The item stays null when nothing is accepted.
    POINT_SEARCH<ROUTING_PATH_AND_POINT> search{point, 0xFFFFFFFFU, nullptr, {}};
    search.accept = [&search](const BBNODE<ROUTING_PATH_AND_POINT>&, std::uint32_t d) {
        return d < search.best;
    };
    PointTreeNearestSearch(*tree.root, search);
    return search.item;
}

} // namespace

int CompareExportPaths(const EXPORT_PATH& a, const EXPORT_PATH& b) {
    if (const auto c = a.path->tool <=> b.path->tool; c != 0) {
        return AsInt(c);
    }
    if (const auto c = GetRegionLayerNumber(a.region) <=> GetRegionLayerNumber(b.region); c != 0) {
        return AsInt(c);
    }
    return AsInt(CompareStepRepeatContexts(a.stepRepeat, b.stepRepeat));
}

int CompareExportPathsWithPrecedence(const EXPORT_PATH& a, const EXPORT_PATH& b) {
    if (const int c = CompareExportPaths(a, b); c != 0) {
        return c;
    }
    return AsInt(PrecedenceKey(a) <=> PrecedenceKey(b));
}

void OrderExportPaths(std::span<EXPORT_PATH> paths, bool ignorePrecedence) {
    if (paths.size() < 2) {
        return;
    }
    const auto compare = ignorePrecedence ? CompareExportPaths : CompareExportPathsWithPrecedence;
    std::stable_sort(
        paths.begin(), paths.end(),
        [compare](const EXPORT_PATH& a, const EXPORT_PATH& b) { return compare(a, b) < 0; });
    lPOINT current = ORIGIN;
    std::optional<int> lastLayer;
    for (auto first = paths.begin(); first != paths.end();) {
        const auto last = std::find_if(first + 1, paths.end(), [&](const EXPORT_PATH& path) {
            return compare(*first, path) != 0;
        });
        if (last - first >= 2) {
            const int layer = GetRegionLayerNumber(first->region);
            // Sorting puts the tool first, so a layer can come up again under a later tool; the
            // reset follows each change of layer, not just its first appearance.
            if (lastLayer != layer) {
                current = ORIGIN;
                lastLayer = layer;
            }
            ChainExportPathsByProximity({first, last}, current);
        }
        first = last;
    }
}

void ChainExportPathsByProximity(std::span<EXPORT_PATH> run, lPOINT& current) {
    if (run.empty()) {
        return;
    }
    // The tree is given its bounds before the first insert, so the entries are walked twice.
    lRECT box = kEmptyRect;
    for (const EXPORT_PATH& path : run) {
        const lPOINT entry = ExportPathEntry(path);
        box.IncludePoint(entry.x, entry.y);
    }
    QT1P<ROUTING_PATH_AND_POINT> tree;
    tree.Reset(box, static_cast<std::int64_t>(run.size()));
    for (EXPORT_PATH& path : run) {
        const lPOINT entry = ExportPathEntry(path);
        InsertPointItem(tree, ROUTING_PATH_AND_POINT{std::move(path), entry}, entry);
    }
    // The choice is greedy: from (0, 0) with entries at x 10 and 4, the one at 4 goes first, even
    // if the whole tour ends up longer. The path is moved out before its node is removed, and the
    // caller's position is left at the last exit.
    for (EXPORT_PATH& slot : run) {
        BBNODE<ROUTING_PATH_AND_POINT>* nearest = FirstNearestEntry(tree, current);
        slot = std::move(static_cast<EXPORT_PATH&>(nearest->item));
        current = ExportPathExit(slot);
        RemoveTreeItem(tree, *nearest);
    }
}

// Adds the moves between paths and the lengths of the paths themselves, in the order given; the
// way back to the start is not counted, and no paths give 0.
double ExportPathsTravelLength(std::span<const EXPORT_PATH> paths, lPOINT start) {
    double length = 0.0;
    lPOINT current = start;
    for (const EXPORT_PATH& path : paths) {
        const lPOINT entry = ExportPathEntry(path);
        length += static_cast<double>(current.DistanceTo(entry.x, entry.y)) +
                  GetRoutingPathLength(*path.path);
        current = ExportPathExit(path);
    }
    return length;
}

} // namespace kv
