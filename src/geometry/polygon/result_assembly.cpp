#include "geometry/polygon/result_assembly.hpp"

#include "foundation/containers/chains.hpp"
#include "geometry/polygon/edge_cleanup.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/sliver_tests.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_builder.hpp"
#include "geometry/search/point_location.hpp"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr std::uint32_t kEngineBits = 0xF0000;

// The clean-ups of traced contours work to fixed tolerances: corners cut 7
// long, corners with legs of 12 together removed, outlines within 12
// emptied, steps up to 10 flattened. On a contour less than about three times
// the largest of them across they reshape or erase the shape itself (the
// union of two shapes 20 units across came back empty), so such a contour
// keeps its traced form.
constexpr std::int64_t kCleanScale = 40;
// The coincidence tolerance: a thinner contour is a sliver of the tracing.
constexpr std::uint32_t kTracedSliver = 3;

std::unique_ptr<lPOLY> CopyUntouched(const RUN& run) {
    auto poly = std::make_unique<lPOLY>(*run.poly);
    poly->next = nullptr;
    poly->flags &= ~(kEngineBits | PF_HOLE_DELETE | PF_HOLE_UNTREE);
    if (run.reversed) {
        poly->Reverse();
    }
    return poly;
}

// An arc piece is split at the axis points it passes, like every polygon
// arc: an end moved onto the other operand's crossing may have crossed one.
void AddPiece(POLY_BUILDER& builder, const PIECE_EDGE& e) {
    if (e.arc == kPieceStraight) {
        builder.AddPoint(e.s.x, e.s.y);
        return;
    }
    const bool ccw = e.arc == kPieceCounterClockwise;
    const lPOINT s = e.s - e.centre;
    const lPOINT t = e.e - e.centre;
    builder.AddArc({ccw ? t : s, ccw ? s : t, e.centre, e.radius, 0}, ccw ? 1 : 0, false);
}

// A contour drops only as a sliver within the coincidence tolerance (and,
// when crossings were rounded, a difference piece as a difference sliver, as
// after the clean-ups).
std::unique_ptr<lPOLY> KeptAsTraced(const POLY_BOOLEAN& engine, std::unique_ptr<lPOLY> poly) {
    poly->Normalize(2, 3);
    if (lPOLY::IsDegenerate(poly.get()) || IsSliverPolygon(*poly, kTracedSliver, 12) ||
        (engine.IsDifference() && !engine.exactCrossings && IsSliverPolygon(*poly, 12, 20))) {
        return nullptr;
    }
    return poly;
}

bool CleanedAway(const lPOLY& poly) {
    return lPOLY::IsDegenerate(&poly) || LargerBoxSide(poly.box) <= 3;
}

// Whether the contour's runs all meet at exact crossings, when the engine
// judges contours one by one.
bool PassesNoRoundedCrossing(const POLY_BOOLEAN& engine, const CONTOUR& contour) {
    if (!engine.roundedCrossings) {
        return false;
    }
    const std::vector<lPOINT>& rounded = *engine.roundedCrossings;
    return std::none_of(contour.begin(), contour.end(), [&rounded](const RUN* run) {
        return std::binary_search(rounded.begin(), rounded.end(), run->Start(), PointLess);
    });
}

std::unique_ptr<lPOLY> TracedPolygon(const POLY_BOOLEAN& engine, const CONTOUR& contour) {
    POLY_BUILDER builder;
    for (const RUN* run : contour) {
        for (const PIECE_EDGE& e : run->edges) {
            AddPiece(builder, e);
        }
    }
    auto poly = std::make_unique<lPOLY>(builder.ToPoly(0));
    if (lPOLY::IsDegenerate(poly.get())) {
        return nullptr;
    }
    if (engine.exactCrossings || PassesNoRoundedCrossing(engine, contour) ||
        SmallerBoxSide(poly->box) < kCleanScale) {
        return KeptAsTraced(engine, std::move(poly));
    }
    *poly = builder.ToPoly(18);
    if (CleanedAway(*poly) || (engine.IsDifference() && IsSliverPolygon(*poly, 12, 20))) {
        return nullptr;
    }
    CleanPolygonEdges(*poly, 1, 10, FLAT_ARCS::Keep);
    if (CleanedAway(*poly)) {
        return nullptr;
    }
    poly->flags |= PF_TRACED;
    return poly;
}

void SetOrientationBits(lPOLY& poly, std::uint8_t orientation) {
    poly.flags = (poly.flags & ~PF_CW) | PF_DIR_KNOWN | (orientation != 0 ? PF_CW : 0U);
}

// The orientation that decides a polygon's role; false drops it.
bool RoleOrientation(lPOLY& poly, std::uint8_t& orientation) {
    if ((poly.flags & PF_TRACED) == 0) {
        orientation = poly.Orientation();
        return true;
    }
    if (lPOLY::IsDegenerate(&poly) || IsSliverPolygon(poly, 8, 12)) {
        return false;
    }
    lPOLY copy;
    return NormalisedOrientation(poly, copy, orientation);
}

// An outline with the edge tree its hole tests walk, built on first use.
struct HOLDER {
    lPOLYGROUP* group;
    double area;
    std::unique_ptr<EDGE_TREE> tree;
};

// A vertex of the hole off the outline's boundary tells whether it lies inside.
bool OutlineHolds(HOLDER& holder, const lPOLY& hole) {
    const lPOLY& outline = *holder.group->polys;
    if (!outline.box.ContainsPoint({hole.box.minx, hole.box.miny}) ||
        !outline.box.ContainsPoint({hole.box.maxx, hole.box.maxy})) {
        return false;
    }
    if (!holder.tree) {
        holder.tree = std::make_unique<EDGE_TREE>(outline);
    }
    constexpr int kOnBoundary = 0x40000000;
    const LocateToleranceScope tolerance(1.0);
    std::int32_t index = 0;
    do {
        const lPOINT p = hole.PointOf(index);
        const int at = LocateInTree(*holder.tree, p.x, p.y, kOnBoundary);
        if (at != kOnBoundary) {
            return at != 0;
        }
        index = hole.NextVertex(index);
    } while (index != 0);
    return true;
}

} // namespace

PolyChainPtr EmitTracedContours(POLY_BOOLEAN& engine) {
    PolyChainPtr chain;
    lPOLY* tail = nullptr;
    for (const CONTOUR& contour : engine.contours) {
        std::unique_ptr<lPOLY> poly = contour.size() == 1 && contour.front()->closed
                                          ? CopyUntouched(*contour.front())
                                          : TracedPolygon(engine, contour);
        if (!poly) {
            continue;
        }
        AppendToChain(chain, tail, poly.release());
    }
    return chain;
}

void RepairTracedPolygon(const POLY_BOOLEAN& engine, lPOLYGROUP& group) {
    lPOLY* outline = group.polys;
    if (outline == nullptr || (outline->flags & PF_TRACED) == 0) {
        return;
    }
    outline->flags &= ~PF_TRACED;
    if (!lPOLY::IsDegenerate(outline)) {
        CleanPolygonEdges(*outline, 2, 10, FLAT_ARCS::Keep);
    }
    if (!lPOLY::IsDegenerate(outline)) {
        outline->RefitUnevenArcs();
        if (engine.IsUnion() || !IsSmallSliver(*outline, 8)) {
            return;
        }
    }
    FreePolyChain(group.polys);
    group.polys = nullptr;
}

void NormaliseTracedHoles(lPOLYGROUP& group) {
    group.RemoveHolesIf([](const lPOLY* hole) {
        if ((hole->flags & PF_TRACED) == 0) {
            return false;
        }
        auto* h = const_cast<lPOLY*>(hole);
        h->flags &= ~PF_TRACED;
        CleanPolygonEdges(*h, 0, 10, FLAT_ARCS::Keep);
        if (lPOLY::IsDegenerate(h) || IsSmallSliver(*h, 8) || h->ComputeOrientation() != 1) {
            return true;
        }
        SetOrientationBits(*h, 1);
        return false;
    });
}

void DistributeHoles(std::vector<lPOLYGROUP*>& groups, PolyChainPtr holes) {
    std::vector<HOLDER> holders;
    holders.reserve(groups.size());
    for (lPOLYGROUP* g : groups) {
        holders.push_back({g, std::fabs(g->polys->SignedArea()), nullptr});
    }
    while (holes) {
        PolyChainPtr hole(holes.release());
        holes.reset(hole->next);
        hole->next = nullptr;
        if (lPOLY::IsDegenerate(hole.get())) {
            continue;
        }
        HOLDER* best = nullptr;
        for (HOLDER& holder : holders) {
            if ((best == nullptr || holder.area < best->area) && OutlineHolds(holder, *hole)) {
                best = &holder;
            }
        }
        if (best != nullptr) {
            best->group->AddHole(hole.release());
        }
    }
}

GroupListPtr AssembleResultGroups(POLY_BOOLEAN& engine, PolyChainPtr chain, std::uint32_t mark) {
    std::vector<std::unique_ptr<lPOLYGROUP>> owned;
    PolyChainPtr holes;
    lPOLY* holeTail = nullptr;
    while (chain) {
        PolyChainPtr poly(chain.release());
        chain.reset(poly->next);
        poly->next = nullptr;
        std::uint8_t orientation = 0;
        if (!RoleOrientation(*poly, orientation)) {
            continue;
        }
        SetOrientationBits(*poly, orientation);
        if (orientation == 1) {
            lPOLY* raw = poly.release();
            if (holeTail == nullptr) {
                holes.reset(raw);
            } else {
                holeTail->next = raw;
            }
            holeTail = raw;
            continue;
        }
        auto group = std::make_unique<lPOLYGROUP>();
        group->polys = poly.release();
        RepairTracedPolygon(engine, *group);
        if (!lPOLYGROUP::IsDegenerate(group.get())) {
            owned.push_back(std::move(group));
        }
    }
    std::vector<lPOLYGROUP*> groups;
    for (const auto& g : owned) {
        groups.push_back(g.get());
    }
    DistributeHoles(groups, std::move(holes));
    GroupListPtr list;
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        // Still owned while its holes are normalised, which may fail.
        (*it)->polys->flags |= mark;
        NormaliseTracedHoles(**it);
        lPOLYGROUP* g = it->release();
        g->next = list.release();
        list.reset(g);
    }
    RemoveDegenerateGroups(list);
    return list;
}

std::size_t AssembleUnionResult(GroupListPtr& groups) {
    std::vector<lPOLYGROUP*> all;
    for (lPOLYGROUP* g = groups.get(); g != nullptr; g = g->next) {
        all.push_back(g);
    }
    if (all.size() < 2) {
        return all.size();
    }
    const auto area = [](const lPOLYGROUP* g) { return std::fabs(g->polys->SignedArea()); };
    std::stable_sort(all.begin(), all.end(),
                     [&](const lPOLYGROUP* a, const lPOLYGROUP* b) { return area(a) < area(b); });
    lPOLYGROUP* largest = all.back();
    all.pop_back();
    std::vector<lPOLYGROUP*> kept{largest};
    std::vector<lPOLYGROUP*> dropped;
    for (lPOLYGROUP* g : all) {
        const lPOLY& o = *g->polys;
        const lPOINT p = o.InteriorPoint();
        const bool inside = largest->ContainsPoint(p.x, p.y);
        // A long thin outline is still a piece of the union: only width decides.
        if (inside || IsSmallSliver(o, 8)) {
            dropped.push_back(g);
        } else if (PolygonsMatchByVertices(*largest->polys, o)) {
            while (lPOLY* hole = g->PopHole()) {
                largest->AddHole(hole);
            }
            dropped.push_back(g);
        } else {
            kept.push_back(g);
        }
    }
    // Relink the kept groups, the largest first.
    lPOLYGROUP* head = nullptr;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        (*it)->next = head;
        head = *it;
    }
    for (lPOLYGROUP* g : dropped) {
        g->next = nullptr;
        delete g;
    }
    groups.release();
    groups.reset(head);
    return kept.size();
}

} // namespace kv
