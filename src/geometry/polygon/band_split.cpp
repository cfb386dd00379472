#include "geometry/polygon/band_split.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/polygon/boundary_walk.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/edge_overlap.hpp"
#include "geometry/polygon/scan_line.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/records/poly_builder.hpp"
#include "geometry/records/poly_lists.hpp"
#include "geometry/search/group_trees.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Each band reaches this far over its neighbours, so that the pieces of one
// group overlap and unite again.
constexpr std::int64_t kBandOverlap = 5;
// The most vertices of a piece that counts as a sliver.
constexpr std::int32_t kBandSliverVertices = 5;
// A piece that reaches less than this beyond the band it overlaps makes a
// sliver the union drops: the group is filed whole instead.
constexpr std::int64_t kThinReach = 12;

struct BAND_END {
    lPOINT p;
    EDGE_REF edge;
};

// A stretch of a band line inside the group: the lower line's run left to
// right, the upper line's right to left, so that a piece keeps the group's
// orientation. The boundary leaves the band at the first end and comes back
// at the second.
struct SEG_W_POS {
    BAND_END first;
    BAND_END second;
    bool used = false;
};

// The stretches by the edge their first end lies on, in order along it.
class CUT_ARRAY {
public:
    explicit CUT_ARRAY(const std::vector<SEG_W_POS>& stretches) {
        entries_.reserve(stretches.size());
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            entries_.push_back({stretches[i].first, i});
        }
        std::sort(entries_.begin(), entries_.end(), [](const ENTRY& a, const ENTRY& b) {
            const int c = CompareEdgeRefs(a.end.edge, b.end.edge);
            return c != 0 ? c < 0 : a.end.edge.GetEdge().CompareAlong(a.end.p, b.end.p) < 0;
        });
    }

    // The stretch starting first on the edge after the point (from the
    // edge's start when null).
    std::optional<std::size_t> FirstAfter(const EDGE_REF& edge, const lPOINT* after) const {
        const auto run = std::equal_range(entries_.begin(), entries_.end(), edge, COMPARE_EDGE{});
        if (run.first == run.second) {
            return std::nullopt;
        }
        const lPOLY_EDGE e = edge.GetEdge();
        for (auto it = run.first; it != run.second; ++it) {
            if (after == nullptr || e.CompareAlong(*after, it->end.p) < 0) {
                return it->stretch;
            }
        }
        return std::nullopt;
    }

private:
    struct ENTRY {
        BAND_END end;
        std::size_t stretch;
    };
    struct COMPARE_EDGE {
        bool operator()(const ENTRY& a, const EDGE_REF& b) const {
            return CompareEdgeRefs(a.end.edge, b) < 0;
        }
        bool operator()(const EDGE_REF& a, const ENTRY& b) const {
            return CompareEdgeRefs(a, b.end.edge) < 0;
        }
    };
    std::vector<ENTRY> entries_;
};

// The boundary passes downward through the line at the crossing. A level
// edge ends a run along the line; the edge after it tells the way out.
bool CrossingFalls(const SCAN_CROSSING& c) {
    const lPOLY_EDGE edge = c.poly->GetEdgeUnnormalized(c.index);
    const std::int64_t dy = std::int64_t{edge.EndPoint().y} - edge.StartPoint().y;
    if (dy != 0) {
        return dy < 0;
    }
    const lPOLY_EDGE next = c.poly->GetEdgeUnnormalized(c.poly->NextVertex(c.index));
    return next.EndPoint().y < c.y;
}

// The boundary leaves the band at a stretch's first end (even position) and
// comes back at its second.
bool FitsPosition(const SCAN_CROSSING& c, std::size_t position, bool lower) {
    const bool first = position % 2 == 0;
    return CrossingFalls(c) == (first == lower);
}

BAND_END EndOf(const SCAN_CROSSING& c) {
    return {{c.x, c.y}, {c.poly, c.index}};
}

// Appends the stretches of line y inside the group. False for an odd number
// of crossings: the boundary does not close on the line.
bool BandLineStretches(std::vector<SEG_W_POS>& out, const GROUP_EDGE_TREES& g, std::int32_t y,
                       bool lower) {
    std::vector<SCAN_CROSSING> crossings = ScanLineCrossings(*g.group, y);
    if (crossings.size() % 2 != 0) {
        return false;
    }
    std::sort(crossings.begin(), crossings.end(),
              [lower](const SCAN_CROSSING& a, const SCAN_CROSSING& b) {
                  const int c = ComparePoints({a.x, a.y}, {b.x, b.y});
                  if (c != 0) {
                      return lower ? c < 0 : c > 0;
                  }
                  return CompareEdgeRefs({a.poly, a.index}, {b.poly, b.index}) < 0;
              });
    // Where the boundary passes the line twice at one point, leaving and
    // coming back must alternate.
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
        const SCAN_CROSSING& a = crossings[i];
        const SCAN_CROSSING& b = crossings[i + 1];
        if (a.x == b.x && !FitsPosition(a, i, lower)) {
            std::swap(crossings[i], crossings[i + 1]);
        }
    }
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        out.push_back({EndOf(crossings[i]), EndOf(crossings[i + 1])});
    }
    return true;
}

// One piece from the stretch at the start index, taking the stretches it
// uses; nullopt when the stretches do not close it.
std::optional<lPOLY> TraceBandPiece(std::vector<SEG_W_POS>& stretches, std::size_t start,
                                    const CUT_ARRAY& cuts, std::int32_t edgeLimit) {
    POLY_BUILDER builder;
    const lPOINT origin = stretches[start].first.p;
    builder.Start(&origin);
    builder.AddPoint(origin.x, origin.y);
    stretches[start].used = true;
    std::size_t current = start;
    for (std::size_t n = 0; n <= stretches.size(); ++n) {
        std::optional<std::size_t> next;
        const auto firstStop = [&](const EDGE_REF& edge,
                                   const lPOINT* after) -> std::optional<lPOINT> {
            next = cuts.FirstAfter(edge, after);
            return next ? std::optional<lPOINT>(stretches[*next].first.p) : std::nullopt;
        };
        const BAND_END& q = stretches[current].second;
        if (!WalkBoundaryToStop(builder, q.edge, q.p, firstStop, edgeLimit)) {
            return std::nullopt;
        }
        if (*next == start) {
            return builder.ToPoly(0);
        }
        if (stretches[*next].used) {
            return std::nullopt;
        }
        stretches[*next].used = true;
        builder.AddPoint(stretches[*next].first.p.x, stretches[*next].first.p.y);
        current = *next;
    }
    return std::nullopt;
}

bool BoxWithin(const lRECT& inner, const lRECT& outer) {
    return inner.minx >= outer.minx && inner.miny >= outer.miny && inner.maxx <= outer.maxx &&
           inner.maxy <= outer.maxy;
}

// A hole lies either inside a piece or apart from it: the first point of its
// boundary off the piece's boundary tells which.
bool HoleInsidePiece(const lPOLY& hole, const lPOLY& piece) {
    if (!BoxWithin(hole.box, piece.box)) {
        return false;
    }
    VERTEX_ITER it{0, &hole};
    while (it.Step()) {
        const lPOLY_EDGE edge = it.Edge();
        for (const lPOINT p : {edge.StartPoint(), edge.MidPoint()}) {
            if (piece.ContainsPointStrictly(p.x, p.y)) {
                return true;
            }
            if (!piece.ContainsPoint(p.x, p.y)) {
                return false;
            }
        }
    }
    return false;
}

// Copies every hole of the group that lies inside the piece into it. A hole
// touching a band line from inside is copied too: the scan line passes over
// it, so leaving it out would fill it.
void CopyHolesIntoPiece(GROUP_EDGE_TREES& g, lPOLYGROUP& piece) {
    const lPOLY& outline = *piece.polys;
    g.AnyPolygonInBox(
        [&](lPOLY* poly, bool isHole) {
            if (isHole && HoleInsidePiece(*poly, outline)) {
                piece.AddHole(new lPOLY(*poly));
            }
            return false;
        },
        outline.box);
}

// Pushes the pieces of the group between the lines lo and hi onto out.
bool ClipGroupToBand(GROUP_EDGE_TREES& g, std::int32_t lo, std::int32_t hi, bool hasHoles,
                     GroupListPtr& out) {
    std::vector<SEG_W_POS> stretches;
    if (!BandLineStretches(stretches, g, lo, true) || !BandLineStretches(stretches, g, hi, false)) {
        return false;
    }
    const CUT_ARRAY cuts(stretches);
    const std::int32_t edgeLimit = WalkLimitOfGroup(*g.group);
    const std::uint32_t mark = g.group->polys->flags & PF_MARK;
    for (std::size_t s = 0; s < stretches.size(); ++s) {
        if (stretches[s].used) {
            continue;
        }
        std::optional<lPOLY> traced = TraceBandPiece(stretches, s, cuts, edgeLimit);
        if (!traced) {
            return false;
        }
        if (lPOLY::IsDegenerate(&*traced)) {
            continue;
        }
        // Pieces stay exact parts of the group: a clean-up would refit cut
        // arcs and move edges by a few units, onto groups the group only
        // touches. A sliver piece would be lost in the union: the caller
        // files the group whole instead.
        if (IsSmallSliver(*traced, kBandSliverVertices)) {
            return false;
        }
        traced->flags |= mark;
        auto outline = std::make_unique<lPOLY>(std::move(*traced));
        GroupListPtr piece(NewPolyGroup(outline.get()));
        outline.release();
        if (hasHoles) {
            CopyHolesIntoPiece(g, *piece);
        }
        LinkChainInFront(out, std::move(piece));
    }
    return true;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

struct BAND {
    std::int32_t lo;
    std::int32_t hi;
};

BAND BandAt(std::int64_t base, std::int64_t height) {
    return {SaturateToInt32(base - kBandOverlap), SaturateToInt32(base + height + kBandOverlap)};
}

bool WithinBand(const lRECT& box, const BAND& band) {
    return box.miny >= band.lo && box.maxy <= band.hi;
}

bool InThinReach(std::int64_t y, std::int64_t line) {
    return (y > line + kBandOverlap && y < line + kBandOverlap + kThinReach) ||
           (y < line - kBandOverlap && y > line - kBandOverlap - kThinReach);
}

// Whether some edge of the group ends, or turns back, just outside the
// overlap of two bands at one of the lines from `first` below `top`.
bool ReachesThinlyPastALine(const lPOLYGROUP& group, std::int64_t first, std::int64_t height,
                            std::int64_t top) {
    for (const lPOLY* p = group.polys; p != nullptr; p = p->next) {
        std::int32_t index = 0;
        do {
            const lRECT box = p->GetEdge(index).BBox();
            for (std::int64_t line = first; line < top; line += height) {
                if (InThinReach(box.miny, line) || InThinReach(box.maxy, line)) {
                    return true;
                }
            }
            index = p->NextVertex(index);
        } while (index != 0);
    }
    return false;
}

} // namespace

bool SplitGroupAtBands(const BAND_LAYOUT& bands, const lPOLYGROUP& group, GroupListPtr& out) {
    out.reset();
    if (lPOLYGROUP::IsDegenerate(&group)) {
        return false;
    }
    const lRECT box = group.polys->box;
    const std::int64_t height = std::max<std::int64_t>(bands.height, 1);
    std::int64_t base = bands.base + FloorDiv(std::int64_t{box.miny} - bands.base, height) * height;
    if (WithinBand(box, BandAt(base, height))) {
        return true;
    }
    if (ReachesThinlyPastALine(group, base + height, height, box.maxy)) {
        return false;
    }
    GROUP_EDGE_TREES trees(group);
    if (trees.group == nullptr) {
        return false;
    }
    const bool hasHoles = trees.group->polys->next != nullptr;
    GroupListPtr pieces;
    for (bool first = true; first || base < box.maxy; first = false, base += height) {
        const BAND band = BandAt(base, height);
        if (!first && WithinBand(box, band)) {
            return true;
        }
        if (!ClipGroupToBand(trees, band.lo, band.hi, hasHoles, pieces)) {
            return false;
        }
    }
    out = std::move(pieces);
    return out != nullptr;
}

} // namespace kv
