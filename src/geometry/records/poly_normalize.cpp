#include "geometry/polygon/edge_list.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/records/arc_centre_fixup.hpp"
#include "geometry/records/poly_entries.hpp"
#include "geometry/records/protected_points.hpp"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace kv {

namespace {

// Whether a polygon of plain vertices keeps every one of them when nothing
// collinear is removed: no vertex repeats the one before it, nor (closed) the
// first, and its count is right. Most imported contours are such; they are
// then left without copying their vertices.
bool KeepsEveryPlainVertex(const lPOLY& poly) {
    const std::int32_t* w = poly.words;
    if (poly.used % 2 != 0 || poly.count != poly.used / 2) {
        return false;
    }
    for (std::int32_t i = 0; i < poly.used; i += 2) {
        if (w[i] == ARC_MARK || (i > 0 && w[i] == w[i - 2] && w[i + 1] == w[i - 1])) {
            return false;
        }
    }
    const std::int32_t last = poly.used - 2;
    return poly.IsOpen() || w[last] != w[0] || w[last + 1] != w[1];
}

// Distance of x from the line through a and b (which differ), in doubles from
// 64-bit differences, so that ends any int32_t span apart measure right.
double DistanceFromLineD(lPOINT x, lPOINT a, lPOINT b) {
    const double dx = static_cast<double>(std::int64_t{b.x} - a.x);
    const double dy = static_cast<double>(std::int64_t{b.y} - a.y);
    const double cross = dx * static_cast<double>(std::int64_t{x.y} - a.y) -
                         dy * static_cast<double>(std::int64_t{x.x} - a.x);
    return std::fabs(cross) / std::sqrt(dx * dx + dy * dy);
}

std::int64_t MaxNorm(std::int64_t x, std::int64_t y) {
    return std::max(std::llabs(x), std::llabs(y));
}

// Whether the plain vertex Q between P and R goes, by the removal mode.
bool RemovePlainVertex(lPOINT p, lPOINT q, lPOINT r, std::uint32_t mode) {
    const std::int64_t ax = std::int64_t{p.x} - q.x;
    const std::int64_t ay = std::int64_t{p.y} - q.y;
    const std::int64_t bx = std::int64_t{r.x} - q.x;
    const std::int64_t by = std::int64_t{r.y} - q.y;
    if (Dot(ax, ay, bx, by) > 0) {
        const bool pLonger = MaxNorm(ax, ay) > MaxNorm(bx, by);
        const double d = pLonger ? DistanceFromLineD(r, q, p) : DistanceFromLineD(p, q, r);
        return (mode & 1U) != 0 && d <= 0.7 && (d < 0.001 || !IsProtectedPoint(q));
    }
    const double d = p == r ? 0.0 : DistanceFromLineD(q, p, r);
    return d <= 0.4 && ((mode & 2U) != 0 || d < 0.001) && !IsProtectedPoint(q);
}

// Joins the arc piece j into the arc entry i when the rules allow; R is the
// point after j.
bool JoinArcPieces(POLY_ENTRY& i, const POLY_ENTRY& j, lPOINT r) {
    if (!j.arc || !i.SameCentre(j) || IsProtectedPoint(j.point)) {
        return false;
    }
    const lPOINT a = i.point - i.centre;
    const lPOINT b = r - i.centre;
    const bool sameDirection = (i.arcFlags & AF_CCW) == (j.arcFlags & AF_CCW);
    if (sameDirection) {
        if (i.radius != j.radius || std::abs(SignOf(a.x) - SignOf(b.x)) > 1 ||
            std::abs(SignOf(a.y) - SignOf(b.y)) > 1) {
            return false;
        }
    } else {
        i.arcFlags = Cross(a, b) >= 0 ? AF_ARC | AF_CCW : AF_ARC;
    }
    i.radius = std::max(PointLength(a), PointLength(b));
    return true;
}

// Q at j is removed (true) or kept. `last` marks the last vertex of an open polygon.
bool RemovesVertex(POLY_ENTRY& i, const POLY_ENTRY& j, lPOINT r, std::uint32_t mode,
                   bool& changed) {
    if (!i.arc) {
        return !j.arc && mode != 0 && RemovePlainVertex(i.point, j.point, r, mode);
    }
    if (i.point.x == j.point.x || i.point.y == j.point.y) {
        i = POLY_ENTRY::Plain(i.point);
        changed = true;
        return false;
    }
    return JoinArcPieces(i, j, r);
}

// One compaction pass; -1 when nothing changed, else the words kept.
std::int32_t CompactionPass(lPOLY& poly, std::uint32_t mode) {
    const std::vector<POLY_ENTRY> in = ReadEntries(poly);
    const bool open = poly.IsOpen();
    const std::size_t n = in.size();
    std::vector<POLY_ENTRY> kept{in[0]};
    bool changed = false;
    for (std::size_t j = 1; j < n; ++j) {
        const bool last = j + 1 == n;
        const lPOINT r = last ? kept[0].point : in[j + 1].point;
        if (kept.back().point == in[j].point) {
            kept.back() = in[j];
            changed = true;
            continue;
        }
        if (open && last) {
            if (kept.back().arc &&
                (kept.back().point.x == in[j].point.x || kept.back().point.y == in[j].point.y)) {
                kept.back() = POLY_ENTRY::Plain(kept.back().point);
                changed = true;
            }
            kept.push_back(in[j]);
            continue;
        }
        POLY_ENTRY candidate = kept.back();
        const bool remove = RemovesVertex(candidate, in[j], r, mode, changed);
        kept.back() = candidate;
        if (remove) {
            changed = true;
        } else {
            kept.push_back(in[j]);
        }
    }
    while (!open && kept.size() > 2) {
        // A closing edge of no length goes with the last vertex, which repeats
        // the first: the first keeps its own edge, not the collapsed one's shape.
        if (kept.back().point == kept[0].point) {
            kept.pop_back();
            changed = true;
            continue;
        }
        POLY_ENTRY candidate = kept.back();
        if (RemovesVertex(candidate, kept[0], kept[1 % kept.size()].point, mode, changed)) {
            kept.back() = candidate;
            kept[0] = kept.back();
            kept.pop_back();
            changed = true;
            if (kept.size() == 1) {
                kept.clear();
            }
        } else {
            kept.back() = candidate;
            break;
        }
    }
    if (!changed) {
        return -1;
    }
    WriteEntries(poly, kept);
    return poly.used;
}

void FixArcDirectionWords(lPOLY& poly, bool& changed) {
    std::int32_t index = 0;
    do {
        if (poly.IsArcEntry(index)) {
            std::int32_t* w = poly.words + index;
            const lPOINT m{w[1], w[2]};
            const lPOINT s = lPOINT{w[5], w[6]} - m;
            const lPOINT e = poly.PointOf(poly.NextVertex(index)) - m;
            const std::int32_t wanted = Cross(s, e) > 0 ? (w[4] | AF_CCW) : (w[4] & ~AF_CCW);
            if (wanted != w[4]) {
                w[4] = wanted;
                changed = true;
            }
        }
        index = poly.NextVertex(index);
    } while (index != 0);
}

void DropVertexAt(lPOLY& poly, std::int32_t index) {
    poly.RemoveVertexAt(index);
    poly.RecomputeBBox();
}

} // namespace

bool lPOLY::FixArcDirections() {
    bool changed = false;
    if ((flags & PF_ARCS) != 0 && words != nullptr && used > 0) {
        FixArcDirectionWords(*this, changed);
    }
    return changed;
}

bool lPOLY::Normalize(std::uint32_t options, std::uint32_t mode) {
    if (count < 2 || (count == 2 && (flags & (PF_ARCS | PF_OPEN)) == 0) ||
        (flags & PF_NORMALISED) != 0) {
        return false;
    }
    bool changed = FixArcDirections();
    if ((options & 8U) == 0) {
        ClearProtectedPoints();
        if ((options & 2U) != 0) {
            BuildProtectedPoints(*this);
        }
    }
    for (;;) {
        const std::int32_t result = used > 0 ? CompactionPass(*this, mode) : -1;
        if (result < 0) {
            break;
        }
        changed = true;
        if ((options & 4U) == 0 || result == 0) {
            break;
        }
    }
    flags |= PF_NORMALISED;
    if (!changed) {
        return false;
    }
    if (used == 0) {
        count = 0;
        return true;
    }
    RecomputeBBox();
    if (!IsDegenerate(this) && PointOf(LastVertex()) == PointOf(0)) {
        used = LastVertex();
        RecomputeBBox();
    }
    if (!IsDegenerate(this) && PointOf(NextVertex(0)) == PointOf(0)) {
        DropVertexAt(*this, 0);
    }
    return true;
}

bool lPOLY::Renormalize(std::uint32_t mode) {
    flags &= ~PF_NORMALISED;
    RecomputeBBox();
    return Normalize(0, mode);
}

bool lPOLY::RemoveCollinear(std::int32_t tolerance) {
    if (IsDegenerate(this) || used <= 2 || (tolerance == 0 && KeepsEveryPlainVertex(*this))) {
        return false;
    }
    // Compacted in place: the kept entries never overtake the one read, nor
    // the one after it that the tolerance looks at.
    std::vector<POLY_ENTRY> entries = ReadEntries(*this);
    const std::size_t n = entries.size();
    std::size_t kept = 0;
    const bool open = IsOpen();
    for (std::size_t j = 0; j < n; ++j) {
        const POLY_ENTRY q = entries[j];
        if (kept == 0) {
            entries[kept++] = q;
            continue;
        }
        POLY_ENTRY& i = entries[kept - 1];
        if (i.point == q.point) {
            i = q;
            continue;
        }
        const bool lastOfOpen = open && j + 1 == n;
        // A half turn (centre on the line of its ends) is left for the fix-up to split.
        const bool halfTurn = (i.point.x == q.point.x && i.centre.x == q.point.x) ||
                              (i.point.y == q.point.y && i.centre.y == q.point.y);
        if (i.arc && !halfTurn && (i.point.x == q.point.x || i.point.y == q.point.y) &&
            (lastOfOpen || MaxNorm(std::int64_t{q.point.x} - i.point.x,
                                   std::int64_t{q.point.y} - i.point.y) > 2)) {
            i = POLY_ENTRY::Plain(i.point);
        }
        if (!lastOfOpen && tolerance != 0 && !i.arc && !q.arc && j + 1 < n && !entries[j + 1].arc) {
            const lPOINT p = i.point;
            const lPOINT r = entries[j + 1].point;
            if (Dot(std::int64_t{p.x} - q.point.x, std::int64_t{p.y} - q.point.y,
                    std::int64_t{r.x} - q.point.x, std::int64_t{r.y} - q.point.y) <= 0 &&
                p != r && std::llround(DistanceFromLineD(q.point, p, r)) <= tolerance) {
                continue;
            }
        }
        entries[kept++] = q;
    }
    entries.resize(kept);
    if (!open && entries.size() > 1 && entries.back().point == entries[0].point) {
        entries.pop_back();
    }
    std::int32_t keptWords = EntryWords(entries);
    bool same = keptWords == used && static_cast<std::int32_t>(entries.size()) == count;
    if (same) {
        std::int32_t index = 0;
        for (const POLY_ENTRY& e : entries) {
            same = same && e.arc == IsArcEntry(index);
            index += e.arc ? 7 : 2;
        }
    }
    if (same) {
        return false;
    }
    WriteEntries(*this, entries);
    return true;
}

namespace {

// Offers every arc edge to change (true: changed it) and rebuilds the polygon
// from its edges when any changed.
template <typename Change>
bool ChangeArcEdges(lPOLY& poly, Change change) {
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, poly, false);
    bool any = false;
    for (auto* node = list.first; node != nullptr; node = node->next) {
        if (node->edge.IsArc() && change(node->edge)) {
            any = true;
        }
    }
    if (any) {
        poly.AssignEdgeList(list, false);
    }
    return any;
}

} // namespace

bool lPOLY::ArcsToChordsWhereDegenerate() {
    if ((flags & PF_ARCS) == 0) {
        return false;
    }
    return ChangeArcEdges(*this, [](lPOLY_EDGE& e) {
        if (e.start.x != e.end.x && e.start.y != e.end.y) {
            return false;
        }
        e.ArcToChord();
        return true;
    });
}

bool lPOLY::RefitUnevenArcs() {
    if ((flags & PF_ARCS) == 0 || count <= 2) {
        return false;
    }
    return ChangeArcEdges(*this, [](lPOLY_EDGE& e) {
        if (PointLength(e.start) == PointLength(e.end)) {
            return false;
        }
        e.Refit();
        return true;
    });
}

} // namespace kv
