#include "geometry/polygon/kit_segment_tree.hpp"
#include "geometry/polygon/voronoi_adapter.hpp"
#include "geometry/polygon/voronoi_kit_data.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <queue>
#include <vector>

// The largest inscribed circle is the inside diagram vertex of largest
// clearance, the first in the diagram's order among equals. Long boundaries
// are searched first: a branch and bound over square cells (the distance to
// the boundary from a cell's centre plus its half diagonal bounds the
// clearance in it) finds the clearance L of an inside point and the cells
// that may hold clearance L or more. Every diagram vertex of clearance L or
// more lies in such a cell, and the pieces it touches lie within reach of
// the cell, so the diagram of the pieces within reach of those cells alone
// has these vertices too, from the same sites. Its other vertices, whose
// nearest pieces were left out, are told by a nearer piece of the whole
// boundary.

namespace kv {

namespace {

// Below this many pieces the whole diagram is cheaper than the search.
constexpr std::size_t kWindowFromPieces = 256;
// A window of more than this share of the pieces saves too little.
constexpr double kMostWindowShare = 0.75;
// Cells are split until their half diagonal is this share of L.
constexpr double kCellShareOfClearance = 1.0 / 64.0;
// Kit units: far above the rounding of the distances (coordinates below
// 2^30), below the input's own grid of one unit.
constexpr double kClearanceMargin = 1.0;

struct SEARCH_CELL {
    DPOINT centre;
    double halfDiagonal;
    double distance; // to the boundary from the centre
    bool inside;

    // The largest clearance of an inside point of the cell.
    double Bound() const { return (inside ? distance : -distance) + halfDiagonal; }
    bool operator<(const SEARCH_CELL& other) const { return Bound() < other.Bound(); }
};

struct WIDEST_SEARCH {
    double clearance = -std::numeric_limits<double>::infinity(); // L
    std::vector<SEARCH_CELL> cells;                              // may hold L or more
};

struct WIDEST_VERTEX {
    DPOINT centre; // kit frame
    double clearance;
};

// The first inside vertex of largest clearance in the diagram's order among
// those `accept` takes.
std::optional<WIDEST_VERTEX> WidestInsideVertex(const VORONOI_KIT::DATA& data,
                                                const std::function<bool(DPOINT, double)>& accept) {
    std::optional<WIDEST_VERTEX> best;
    for (const KIT_VERTEX& vertex : data.diagram.vertices()) {
        const DPOINT p{vertex.x(), vertex.y()};
        const KIT_CELL& cell = *vertex.incident_edge()->cell();
        if (!InsideOfCell(data, cell, p)) {
            continue;
        }
        const DPOINT q = NearestOnSite(data, cell, p);
        const double d = std::hypot(q.x - p.x, q.y - p.y);
        if ((!best || d > best->clearance) && accept(p, d)) {
            best = WIDEST_VERTEX{p, d};
        }
    }
    return best;
}

void CircleToBoard(const VORONOI_KIT::DATA& data, const WIDEST_VERTEX& widest, double& x, double& y,
                   double& radius) {
    const DPOINT centre = data.ToBoard(widest.centre.x, widest.centre.y);
    x = centre.x;
    y = centre.y;
    radius = widest.clearance / data.scale;
}

// The search over the tree's box; nothing when it needs more than `budget`
// cells.
std::optional<WIDEST_SEARCH> SearchWidestCells(const KIT_SEGMENT_TREE& tree, std::size_t budget) {
    const KIT_BOX& box = tree.Box();
    const double width = box.maxX - box.minX;
    const double height = box.maxY - box.minY;
    const double side = std::min(width, height);
    if (!(side > 0.0) || width / side * height / side > static_cast<double>(budget)) {
        return std::nullopt;
    }
    WIDEST_SEARCH search;
    std::size_t spent = 0;
    std::priority_queue<SEARCH_CELL> queue;
    const auto add = [&](DPOINT centre, double half) {
        const SEARCH_CELL cell{centre, half * std::numbers::sqrt2, tree.Distance(centre),
                               tree.Inside(centre)};
        if (cell.inside) {
            search.clearance = std::max(search.clearance, cell.distance);
        }
        queue.push(cell);
        ++spent;
    };
    for (double x = box.minX; x < box.maxX; x += side) {
        for (double y = box.minY; y < box.maxY; y += side) {
            add({x + side / 2.0, y + side / 2.0}, side / 2.0);
        }
    }
    while (!queue.empty()) {
        const SEARCH_CELL cell = queue.top();
        queue.pop();
        if (cell.Bound() < search.clearance - kClearanceMargin) {
            break; // so are all the others
        }
        if (cell.halfDiagonal <= search.clearance * kCellShareOfClearance) {
            search.cells.push_back(cell);
            continue;
        }
        if (spent > budget) {
            return std::nullopt;
        }
        const double quarter = cell.halfDiagonal / std::numbers::sqrt2 / 2.0;
        for (const double dx : {-quarter, quarter}) {
            for (const double dy : {-quarter, quarter}) {
                add({cell.centre.x + dx, cell.centre.y + dy}, quarter);
            }
        }
    }
    std::erase_if(search.cells, [&](const SEARCH_CELL& cell) {
        return cell.Bound() < search.clearance - kClearanceMargin;
    });
    if (search.cells.empty()) {
        return std::nullopt;
    }
    return search;
}

// The pieces a vertex of clearance L or more in one of the cells may touch.
std::vector<char> PiecesWithinReach(const WIDEST_SEARCH& search, const KIT_SEGMENT_TREE& tree,
                                    std::size_t count) {
    std::vector<char> marks(count, 0);
    for (const SEARCH_CELL& cell : search.cells) {
        tree.MarkWithin(cell.centre, cell.distance + 2.0 * cell.halfDiagonal + kClearanceMargin,
                        marks);
    }
    return marks;
}

// The marked pieces with their loop neighbours among them (-1 for one left
// out), in the frame of `whole`.
void TakeWindow(const VORONOI_KIT::DATA& whole, const std::vector<char>& marks,
                VORONOI_KIT::DATA& window) {
    window.scale = whole.scale;
    window.shift = whole.shift;
    std::vector<std::int32_t> place(marks.size(), -1);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i] != 0) {
            place[i] = static_cast<std::int32_t>(window.segments.size());
            window.segments.push_back(whole.segments[i]);
            window.source.push_back(whole.source[i]);
        }
    }
    const auto placed = [&](std::int32_t i) {
        return i < 0 ? -1 : place[static_cast<std::size_t>(i)];
    };
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i] != 0) {
            window.previous.push_back(placed(whole.previous[i]));
            window.next.push_back(placed(whole.next[i]));
        }
    }
}

// The circle from the diagram of a window of the pieces; nothing where the
// search finds no window worth building.
std::optional<WIDEST_VERTEX> WidestVertexOfWindow(const VORONOI_KIT::DATA& data) {
    const std::size_t n = data.segments.size();
    if (std::any_of(data.previous.begin(), data.previous.end(),
                    [](std::int32_t i) { return i < 0; })) {
        return std::nullopt; // open runs have no inside to search
    }
    const KIT_SEGMENT_TREE tree(data.segments);
    const std::optional<WIDEST_SEARCH> search = SearchWidestCells(tree, n / 2);
    if (!search) {
        return std::nullopt;
    }
    const std::vector<char> marks = PiecesWithinReach(*search, tree, n);
    if (static_cast<double>(std::count(marks.begin(), marks.end(), 1)) >=
        kMostWindowShare * static_cast<double>(n)) {
        return std::nullopt;
    }
    VORONOI_KIT::DATA window;
    TakeWindow(data, marks, window);
    boost::polygon::construct_voronoi(window.segments.begin(), window.segments.end(),
                                      &window.diagram);
    const double least = search->clearance - kClearanceMargin / 2.0;
    return WidestInsideVertex(window, [&](DPOINT p, double d) {
        return d >= least && tree.Distance(p) >= d - kClearanceMargin / 4.0;
    });
}

} // namespace

void VORONOI_KIT::ComputeMIC(double& x, double& y, double& radius) const {
    const DATA& data = DiagramOf(data_, "inscribed circle");
    const std::optional<WIDEST_VERTEX> widest =
        WidestInsideVertex(data, [](DPOINT, double) { return true; });
    if (!widest) {
        throw VORONOI_KIT_ERROR("the boundary encloses no inside point");
    }
    CircleToBoard(data, *widest, x, y, radius);
}

void VORONOI_KIT::ComputeMICNearWidest(double& x, double& y, double& radius) {
    if (!data_ || data_->input.size() < kWindowFromPieces) {
        ComputeVD();
        ComputeMIC(x, y, radius);
        return;
    }
    try {
        PrepareKitSegments(*data_);
    } catch (const VORONOI_KIT_ERROR&) {
        FreeData();
        throw;
    }
    if (const std::optional<WIDEST_VERTEX> widest = WidestVertexOfWindow(*data_)) {
        CircleToBoard(*data_, *widest, x, y, radius);
        return;
    }
    boost::polygon::construct_voronoi(data_->segments.begin(), data_->segments.end(),
                                      &data_->diagram);
    data_->hasDiagram = true;
    ComputeMIC(x, y, radius);
}

} // namespace kv
