#include "geometry/polygon/polygon_nesting.hpp"

#include "foundation/numbers/numeric.hpp"

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Only boundaries this long can pass one point twice with three vertices
// between each way round.
constexpr std::int32_t kFewestPointsToTrace = 7;
// Two passes of one point closer than this along the boundary are a spike,
// not a loop.
constexpr std::int32_t kFewestLoopPoints = 3;

std::int64_t HalfPerimeter(const POINT_POLYGON& poly) {
    const lRECT& box = poly.Box();
    return (std::int64_t{box.maxx} - box.minx) + (std::int64_t{box.maxy} - box.miny);
}

std::vector<lPOINT> SortedPoints(const POINT_POLYGON& poly) {
    std::vector<lPOINT> points(poly.Points().begin(), poly.Points().end());
    std::sort(points.begin(), points.end(),
              [](lPOINT a, lPOINT b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return points;
}

bool SameId(const NESTING_OPTIONS& options, std::int32_t a, std::int32_t b) {
    if (!options.polygonIdOf || a == 0 || b == 0) {
        return false;
    }
    const std::int32_t idA = options.polygonIdOf(a);
    return idA != 0 && idA == options.polygonIdOf(b);
}

// Two vertices at one point with at least three vertices between them each
// way round; i < j.
struct TOUCHING_PAIR {
    std::int32_t i;
    std::int32_t j;
};

// True when the boundary passes from one side of itself to the other at the
// pair's point: the neighbours of j lie in different sectors of the turn
// that the neighbours of i make there. Neighbours along one line touch.
bool CrossesAt(const POINT_POLYGON& poly, TOUCHING_PAIR pair) {
    const lPOINT p = poly.Point(pair.i);
    const auto angle = [p](lPOINT q) { return PseudoAngle(q.x - p.x, q.y - p.y); };
    const std::uint32_t a = angle(poly.Point(pair.i - 1));
    const std::uint32_t b = angle(poly.Point(pair.i + 1));
    const std::uint32_t c = angle(poly.Point(pair.j - 1));
    const std::uint32_t d = angle(poly.Point(pair.j + 1));
    if (c == a || c == b || d == a || d == b) {
        return false;
    }
    const auto inSector = [a, b](std::uint32_t x) { return x - a < b - a; };
    return inSector(c) != inSector(d);
}

// The first pair, by position, that the test accepts.
std::optional<TOUCHING_PAIR> FindTouchingPair(const POINT_POLYGON& poly, bool crossingOnly) {
    const std::int32_t n = poly.Count();
    std::vector<std::int32_t> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&poly](std::int32_t a, std::int32_t b) {
        const lPOINT p = poly.Point(a);
        const lPOINT q = poly.Point(b);
        return p.x != q.x ? p.x < q.x : (p.y != q.y ? p.y < q.y : a < b);
    });
    for (std::size_t first = 0; first < order.size();) {
        std::size_t last = first + 1;
        while (last < order.size() && poly.Point(order[last]) == poly.Point(order[first])) {
            ++last;
        }
        for (std::size_t u = first; u < last; ++u) {
            for (std::size_t v = u + 1; v < last; ++v) {
                const TOUCHING_PAIR pair{order[u], order[v]};
                const std::int32_t apart = pair.j - pair.i;
                if (apart >= kFewestLoopPoints && n - apart >= kFewestLoopPoints &&
                    (!crossingOnly || CrossesAt(poly, pair))) {
                    return pair;
                }
            }
        }
        first = last;
    }
    return std::nullopt;
}

NestedPointPolygonPtr NewPiece(std::vector<lPOINT> points, const NESTED_POINT_POLYGON& from) {
    auto piece = std::make_unique<NESTED_POINT_POLYGON>();
    piece->points.SetPoints(points);
    piece->id = from.id;
    piece->outline = from.outline;
    if (!piece->points.Prepare(POINT_PREPARE::SegmentBox)) {
        return nullptr;
    }
    return piece;
}

void MarkRoles(NESTED_POINT_POLYGON& polygon, std::uint8_t outline) {
    polygon.outline = outline;
    for (NestedPointPolygonPtr& hole : polygon.holes) {
        MarkRoles(*hole, outline != 0 ? 0 : 1);
    }
}

// The outline cut at its first touching vertex: the loop between the two
// passes becomes a piece of its own, the rest keeps the outline's place.
// The pieces nest when one holds the other; the outline's holes go to the
// piece that holds them. Empty when nothing touches.
std::vector<NestedPointPolygonPtr> SplitAtTouchingVertex(NestedPointPolygonPtr outline,
                                                         bool strict) {
    std::vector<NestedPointPolygonPtr> pieces;
    const std::optional<TOUCHING_PAIR> pair = FindTouchingPair(outline->points, false);
    if (!pair) {
        pieces.push_back(std::move(outline));
        return pieces;
    }
    const std::span<const lPOINT> points = outline->points.Points();
    const auto at = [&points](std::int32_t i) { return points.begin() + i; };
    NestedPointPolygonPtr loop = NewPiece({at(pair->i), at(pair->j)}, *outline);
    std::vector<lPOINT> restPoints(points.begin(), at(pair->i));
    restPoints.insert(restPoints.end(), at(pair->j), points.end());
    NestedPointPolygonPtr rest = NewPiece(std::move(restPoints), *outline);
    if (loop && rest) {
        if (PointPolygonContainment(loop->points, rest->points, strict) == 1) {
            rest->holes.push_back(std::move(loop));
        } else if (PointPolygonContainment(rest->points, loop->points, strict) == 1) {
            loop->holes.push_back(std::move(rest));
        }
    }
    for (NestedPointPolygonPtr* piece : {&rest, &loop}) {
        if (*piece) {
            pieces.push_back(std::move(*piece));
        }
    }
    for (NestedPointPolygonPtr& hole : outline->holes) {
        const auto holder = std::find_if(pieces.begin(), pieces.end(), [&](const auto& piece) {
            return hole->points.Contains(piece->points, true) == 1;
        });
        (holder != pieces.end() ? *holder : pieces.front())->holes.push_back(std::move(hole));
    }
    return pieces;
}

void UntwistHole(NestedPointPolygonPtr& hole) {
    bool reversed = false;
    while (const std::optional<TOUCHING_PAIR> pair = FindTouchingPair(hole->points, true)) {
        std::vector<lPOINT> points(hole->points.Points().begin(), hole->points.Points().end());
        std::reverse(points.begin() + pair->i + 1, points.begin() + pair->j);
        hole->points.SetPoints(points);
        reversed = true;
    }
    if (reversed && !hole->points.Prepare(POINT_PREPARE::SegmentBox)) {
        hole.reset();
    }
}

// Outlines among the siblings cut where they touch themselves (their pieces
// join the siblings, cut again until none touches), holes untwisted where
// they cross themselves; then the same inside each.
void TraceTouchingVertices(std::vector<NestedPointPolygonPtr>& siblings, bool strict,
                           const REBUILD_PROGRESS& progress) {
    std::vector<NestedPointPolygonPtr> done;
    std::vector<NestedPointPolygonPtr> work;
    std::move(siblings.rbegin(), siblings.rend(), std::back_inserter(work));
    siblings.clear();
    while (!work.empty()) {
        progress.Countdown("Tracing polygons", static_cast<std::int32_t>(work.size()));
        NestedPointPolygonPtr polygon = std::move(work.back());
        work.pop_back();
        if (polygon->points.Count() < kFewestPointsToTrace) {
            done.push_back(std::move(polygon));
        } else if (polygon->outline == 0) {
            UntwistHole(polygon);
            if (polygon) {
                done.push_back(std::move(polygon));
            }
        } else if (FindTouchingPair(polygon->points, false)) {
            std::vector<NestedPointPolygonPtr> pieces =
                SplitAtTouchingVertex(std::move(polygon), strict);
            for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
                MarkRoles(**piece, 1);
                work.push_back(std::move(*piece));
            }
        } else {
            done.push_back(std::move(polygon));
        }
    }
    for (NestedPointPolygonPtr& polygon : done) {
        TraceTouchingVertices(polygon->holes, strict, progress);
    }
    siblings = std::move(done);
}

// Normalised with collinear points dropped; what fails goes with what lies
// inside it.
void NormaliseFinally(std::vector<NestedPointPolygonPtr>& siblings) {
    std::erase_if(siblings, [](NestedPointPolygonPtr& polygon) {
        NormaliseFinally(polygon->holes);
        return !polygon->points.Prepare(POINT_PREPARE::Collinear);
    });
}

void NormaliseAll(POINT_POLYGON_LIST& list, const REBUILD_PROGRESS& progress) {
    std::int32_t left = static_cast<std::int32_t>(list.size());
    std::erase_if(list, [&](NestedPointPolygonPtr& polygon) {
        progress.Countdown("Normalizing", left--);
        return !polygon->points.Prepare(POINT_PREPARE::SegmentBox);
    });
}

void Nest(POINT_POLYGON_LIST& list, bool strict, const NESTING_OPTIONS& options) {
    options.progress.Announce("Sorting");
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return HalfPerimeter(a->points) < HalfPerimeter(b->points);
    });
    const std::size_t n = list.size();
    std::vector<bool> dropped(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        options.progress.Countdown("Grouping polygons", static_cast<std::int32_t>(n - i));
        if (dropped[i]) {
            continue;
        }
        NESTED_POINT_POLYGON& a = *list[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            if (dropped[j] || SameId(options, a.id, list[j]->id)) {
                continue;
            }
            const int answer = PointPolygonContainment(a.points, list[j]->points, strict);
            if (answer == 1) {
                list[j]->holes.push_back(std::move(list[i]));
                dropped[i] = true;
                break;
            }
            if (answer == 2) {
                dropped[j] = true;
            }
        }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!dropped[i]) {
            list[kept++] = std::move(list[i]);
        }
    }
    list.resize(kept);
}

} // namespace

int PointPolygonContainment(const POINT_POLYGON& a, const POINT_POLYGON& b, bool strict) {
    if (a.Count() == b.Count() && a.Box() == b.Box() && SortedPoints(a) == SortedPoints(b)) {
        return 2;
    }
    return a.Contains(b, !strict) == 1 ? 1 : 0;
}

void SortAndGroupPolygons(POINT_POLYGON_LIST& list, NESTING_MODE mode,
                          const NESTING_OPTIONS& options) {
    NormaliseAll(list, options.progress);
    if (mode == NESTING_MODE::NormaliseOnly) {
        return;
    }
    const bool strict = mode == NESTING_MODE::Strict;
    Nest(list, strict, options);
    for (NestedPointPolygonPtr& polygon : list) {
        MarkRoles(*polygon, 1);
    }
    TraceTouchingVertices(list, strict, options.progress);
    NormaliseFinally(list);
}

} // namespace kv
