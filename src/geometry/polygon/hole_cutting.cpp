#include "geometry/polygon/hole_cutting.hpp"

#include "geometry/polygon/boundary_walk.hpp"
#include "geometry/polygon/edge_overlap.hpp"
#include "geometry/polygon/engine_error.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/scan_line.hpp"
#include "geometry/records/poly_builder.hpp"
#include "geometry/records/poly_lists.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kv {

namespace {

// A scan line is put into the common height of as many holes as leave it at
// least this tall.
constexpr std::int64_t kNarrowestRange = 3;

struct CUT_END {
    lPOINT p;
    EDGE_REF edge;
};

// One cut along a scan line, between two crossings with the boundary.
struct CUT_RECORD {
    CUT_END a;
    CUT_END b;
};

// One side of a cut: p on its edge, q the crossing on the far side.
struct CUT_SEG {
    lPOINT p;
    EDGE_REF pEdge;
    lPOINT q;
    EDGE_REF qEdge;
    bool used = false;
};

// By p's edge, p's place along it, q's edge, and q's place along that.
int CompareCutSeg(const CUT_SEG& a, const CUT_SEG& b) {
    int c = CompareEdgeRefs(a.pEdge, b.pEdge);
    if (c == 0) {
        c = a.pEdge.GetEdge().CompareAlong(a.p, b.p);
    }
    if (c == 0) {
        c = CompareEdgeRefs(a.qEdge, b.qEdge);
    }
    if (c == 0) {
        c = a.qEdge.GetEdge().CompareAlong(a.q, b.q);
    }
    return c;
}

bool CutSegLess(const CUT_SEG& a, const CUT_SEG& b) {
    return CompareCutSeg(a, b) < 0;
}

// The index of the entry {q, p} of the entry at i.
std::size_t ReverseOf(const std::vector<CUT_SEG>& segs, std::size_t i) {
    const CUT_SEG key{segs[i].q, segs[i].qEdge, segs[i].p, segs[i].pEdge};
    const auto it = std::lower_bound(segs.begin(), segs.end(), key, CutSegLess);
    if (it == segs.end() || CompareCutSeg(*it, key) != 0) {
        ThrowEngineError("a hole cut has lost its other side");
    }
    return static_cast<std::size_t>(it - segs.begin());
}

// The first entry whose p lies on the edge.
std::optional<std::size_t> FirstOnEdge(const std::vector<CUT_SEG>& segs, const EDGE_REF& edge) {
    const auto it =
        std::lower_bound(segs.begin(), segs.end(), edge, [](const CUT_SEG& s, const EDGE_REF& e) {
            return CompareEdgeRefs(s.pEdge, e) < 0;
        });
    if (it == segs.end() || !(it->pEdge == edge)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(it - segs.begin());
}

// A line along a hole's top or bottom only touches it, and the crossings say
// nothing of it. The hole is then joined at its leftmost and rightmost
// vertices on the line, each given on the edge that makes the boundary walk
// pass along the hole's side away from the line.
void AddTouchCrossings(const lPOLY& hole, std::int32_t y, std::vector<SCAN_CROSSING>& out) {
    std::int32_t left = -1;
    std::int32_t right = -1;
    VERTEX_ITER it{0, &hole};
    while (it.Step()) {
        const lPOINT p = it.Point();
        if (p.y != y) {
            continue;
        }
        if (left < 0 || p.x < hole.PointOf(left).x) {
            left = it.index;
        }
        if (right < 0 || p.x > hole.PointOf(right).x) {
            right = it.index;
        }
    }
    if (left < 0) {
        return;
    }
    const bool holeBelow = hole.box.maxy == y;
    const lPOINT l = hole.PointOf(left);
    const lPOINT r = hole.PointOf(right);
    out.push_back({l.x, y, &hole, holeBelow ? hole.PrevVertex(left) : left});
    out.push_back({r.x, y, &hole, holeBelow ? right : hole.PrevVertex(right)});
}

// Appends the cuts of line y that join a taken hole to its neighbours.
void CutAlongScanLine(std::int32_t y, const lPOLYGROUP& group,
                      const std::vector<const lPOLY*>& taken, std::vector<CUT_RECORD>& cuts) {
    std::vector<std::int32_t> ids;
    for (const lPOLY* hole : taken) {
        ids.push_back(hole->id);
    }
    std::sort(ids.begin(), ids.end());
    std::vector<SCAN_CROSSING> crossings = ScanLineCrossings(group, y);
    for (const lPOLY* hole : taken) {
        if (std::none_of(crossings.begin(), crossings.end(),
                         [hole](const SCAN_CROSSING& c) { return c.poly == hole; })) {
            AddTouchCrossings(*hole, y, crossings);
        }
    }
    if (crossings.size() % 2 != 0) {
        ThrowEngineError("a boundary does not close on the scan line cutting a hole");
    }
    std::stable_sort(crossings.begin(), crossings.end(),
                     [](const SCAN_CROSSING& a, const SCAN_CROSSING& b) { return a.x < b.x; });
    const auto isTaken = [&ids](const lPOLY* poly) {
        return std::binary_search(ids.begin(), ids.end(), poly->id);
    };
    // With the crossings paired the runs between pairs lie inside the group.
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const SCAN_CROSSING& a = crossings[i];
        const SCAN_CROSSING& b = crossings[i + 1];
        if (a.poly != b.poly && (isTaken(a.poly) || isTaken(b.poly))) {
            cuts.push_back({{{a.x, a.y}, {a.poly, a.index}}, {{b.x, b.y}, {b.poly, b.index}}});
        }
    }
}

// The next scan line: in the common height of the first holes by box
// bottom, off their tops and bottoms where it can be.
std::int32_t ChooseScanLine(const std::vector<const lPOLY*>& holes,
                            const std::unordered_set<std::int32_t>& forbidden) {
    std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    bool narrowed = false;
    for (const lPOLY* hole : holes) {
        const std::int64_t a = std::max<std::int64_t>(lo, hole->box.miny);
        const std::int64_t b = std::min<std::int64_t>(hi, hole->box.maxy);
        if (b - a < kNarrowestRange) {
            break;
        }
        lo = a;
        hi = b;
        narrowed = true;
    }
    if (!narrowed) {
        lo = holes.front()->box.miny;
        hi = holes.front()->box.maxy;
    }
    const std::int64_t middle = (lo + hi) / 2;
    const auto allowed = [&forbidden](std::int64_t y) {
        return forbidden.count(static_cast<std::int32_t>(y)) == 0;
    };
    for (std::int64_t y = middle; y >= lo; --y) {
        if (allowed(y)) {
            return static_cast<std::int32_t>(y);
        }
    }
    for (std::int64_t y = middle + 1; y < hi; ++y) {
        if (allowed(y)) {
            return static_cast<std::int32_t>(y);
        }
    }
    return static_cast<std::int32_t>(hi);
}

std::vector<CUT_RECORD> CutsThroughHoles(const lPOLYGROUP& group) {
    std::vector<const lPOLY*> holes;
    std::unordered_set<std::int32_t> forbidden;
    for (const lPOLY* hole = group.polys->next; hole != nullptr; hole = hole->next) {
        if (!lPOLY::IsDegenerate(hole)) {
            holes.push_back(hole);
            forbidden.insert(hole->box.miny);
            forbidden.insert(hole->box.maxy);
        }
    }
    std::sort(holes.begin(), holes.end(),
              [](const lPOLY* a, const lPOLY* b) { return a->box.miny < b->box.miny; });
    std::vector<CUT_RECORD> cuts;
    while (!holes.empty()) {
        const std::int32_t y = ChooseScanLine(holes, forbidden);
        std::vector<const lPOLY*> taken;
        std::erase_if(holes, [&](const lPOLY* hole) {
            const bool crossed = hole->box.miny <= y && y <= hole->box.maxy;
            if (crossed) {
                taken.push_back(hole);
            }
            return crossed;
        });
        CutAlongScanLine(y, group, taken, cuts);
    }
    return cuts;
}

std::vector<CUT_SEG> SortedCutSegs(const std::vector<CUT_RECORD>& cuts) {
    std::vector<CUT_SEG> segs;
    segs.reserve(cuts.size() * 2);
    for (const CUT_RECORD& cut : cuts) {
        segs.push_back({cut.a.p, cut.a.edge, cut.b.p, cut.b.edge});
        segs.push_back({cut.b.p, cut.b.edge, cut.a.p, cut.a.edge});
    }
    std::sort(segs.begin(), segs.end(), CutSegLess);
    return segs;
}

// Leaves each hole one cut to the outline on each side where it has any,
// the last in order; more would only make more pieces.
void ThinCutsToOutline(std::vector<CUT_SEG>& segs, const lPOLY* outline) {
    for (std::size_t i = 0; i < segs.size();) {
        const lPOLY* poly = segs[i].pEdge.poly;
        std::size_t end = i;
        while (end < segs.size() && segs[end].pEdge.poly == poly) {
            ++end;
        }
        if (poly != outline) {
            std::int32_t counts[2] = {0, 0};
            const auto side = [](const CUT_SEG& s) { return s.p.x >= s.q.x ? 0 : 1; };
            for (std::size_t k = i; k < end; ++k) {
                if (!segs[k].used && segs[k].qEdge.poly == outline) {
                    ++counts[side(segs[k])];
                }
            }
            for (std::size_t k = i; k < end; ++k) {
                std::int32_t& count = counts[side(segs[k])];
                if (!segs[k].used && segs[k].qEdge.poly == outline && count > 1) {
                    segs[k].used = true;
                    segs[ReverseOf(segs, k)].used = true;
                    --count;
                }
            }
        }
        i = end;
    }
    std::erase_if(segs, [](const CUT_SEG& s) { return s.used; });
}

// Traces the piece that the entry at start begins and pushes it on out.
void TraceCutPiece(GroupListPtr& out, std::size_t start, std::vector<CUT_SEG>& segs,
                   std::int32_t edgeLimit) {
    POLY_BUILDER builder;
    const lPOINT origin = segs[start].p;
    builder.Start(&origin);
    std::size_t current = start;
    for (std::size_t n = 0; n < segs.size(); ++n) {
        builder.AddPoint(segs[current].p.x, segs[current].p.y);
        segs[current].used = true;
        const std::size_t r = ReverseOf(segs, current);
        std::optional<std::size_t> next;
        const auto firstStop = [&](const EDGE_REF& edge,
                                   const lPOINT* after) -> std::optional<lPOINT> {
            if (after != nullptr) {
                const bool further = r + 1 < segs.size() && segs[r + 1].pEdge == edge;
                next = further ? std::optional<std::size_t>(r + 1) : std::nullopt;
            } else {
                next = FirstOnEdge(segs, edge);
            }
            return next ? std::optional<lPOINT>(segs[*next].p) : std::nullopt;
        };
        if (!WalkBoundaryToStop(builder, segs[r].pEdge, segs[r].p, firstStop, edgeLimit)) {
            ThrowEngineError("a hole cut leads nowhere");
        }
        if (*next == start) {
            lPOLY poly;
            if (builder.Finish(poly)) {
                poly.RecomputeBBox();
                auto outline = std::make_unique<lPOLY>(std::move(poly));
                GroupListPtr piece(NewPolyGroup(outline.get()));
                outline.release();
                LinkChainInFront(out, std::move(piece));
            }
            return;
        }
        if (segs[*next].used) {
            ThrowEngineError("a hole cut is walked twice");
        }
        current = *next;
    }
    ThrowEngineError("a piece between hole cuts does not close");
}

bool HasHoleWithArea(const lPOLYGROUP& group) {
    if (lPOLYGROUP::IsDegenerate(&group)) {
        return false;
    }
    for (const lPOLY* hole = group.polys->next; hole != nullptr; hole = hole->next) {
        if (!lPOLY::IsDegenerate(hole)) {
            return true;
        }
    }
    return false;
}

// Hole-free pieces of a group with holes, covering the same area.
GroupListPtr CutGroupOpen(const lPOLYGROUP& group) {
    std::vector<CUT_SEG> segs = SortedCutSegs(CutsThroughHoles(group));
    ThinCutsToOutline(segs, group.polys);
    const std::int32_t edgeLimit = WalkLimitOfGroup(group);
    GroupListPtr pieces;
    for (std::size_t i = 0; i < segs.size(); ++i) {
        if (!segs[i].used) {
            TraceCutPiece(pieces, i, segs, edgeLimit);
        }
    }
    return pieces;
}

} // namespace

void CutInHoles(GroupListPtr& list, std::int32_t tolerance) {
    NormalizePolyGroupList(list, {true, SELF_INTERSECTION_TEST::Strict, false, tolerance});
    if (IsPolyGroupListEmpty(list.get())) {
        list.reset();
        return;
    }
    // Every piece is made before the list changes, so that a failure leaves
    // the normalised list whole.
    std::vector<GroupListPtr> pieces;
    std::vector<bool> cut;
    for (lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
        cut.push_back(HasHoleWithArea(*g));
        if (cut.back()) {
            OrientPolyGroup(g, 1);
        }
        pieces.push_back(cut.back() ? CutGroupOpen(*g) : GroupListPtr());
    }
    GroupListPtr result;
    for (std::size_t i = 0; list; ++i) {
        GroupListPtr group = PopFrontGroup(list);
        LinkChainInFront(result, cut[i] ? std::move(pieces[i]) : std::move(group));
    }
    list = std::move(result);
}

} // namespace kv
