/*
 * Cuts a polygon that meets itself into separate closed pieces by running the boolean engine with
 * the polygon as both operands. Every entry point traces the boundary under its own rule, turns
 * the resulting chain into a list and splices that list onto out. The two winding rules also split
 * pieces that pass a point twice and then tidy them; the edge-sense rule hands over what was
 * traced.
 */
#include "geometry/polygon/self_overlap_repair.hpp"

#include "geometry/polygon/boolean_engine.hpp"
#include "geometry/polygon/edge_cleanup.hpp"
#include "geometry/polygon/engine_context.hpp"
#include "geometry/polygon/repeated_vertices.hpp"
#include "geometry/polygon/result_assembly.hpp"
#include "geometry/polygon/sliver_tests.hpp"

namespace kv {

namespace {

constexpr std::uint32_t kSliverWidth = 3;
constexpr std::int32_t kSliverVertices = 4;

// The traced pieces; empty when the boundary never meets itself.
PolyChainPtr TraceRepair(const lPOLY& polygon, BOOLEAN_OP op) {
    // Declared first so that it is destroyed last, after the engine and the edge trees have gone.
    const ENGINE_CONTEXT_SCOPE context;
    GROUP_EDGE_TREES g;
    g.group = new lPOLYGROUP(polygon);
    g.group->polys->next = nullptr;
    g.Build();
    if (g.group == nullptr) {
        return nullptr;
    }
    POLY_BOOLEAN engine(&g, &g, op);
    // Without a self-crossing there is nothing to cut, and the null result reaches callers as an
    // empty list or as false.
    if (!FindSelfCrossings(engine.tables, g)) {
        return nullptr;
    }
    BuildRuns(engine);
    ClassifyRuns(engine);
    TraceResultContours(engine);
    return EmitTracedContours(engine);
}

// Moves the chain's polygons into the list; nothing is appended before all are moved.
POLY_LIST ToList(PolyChainPtr chain) {
    POLY_LIST pieces;
    for (lPOLY* p = chain.get(); p != nullptr; p = p->next) {
        pieces.emplace_back(*p);
        pieces.back().next = nullptr;
        pieces.back().flags &= ~PF_TRACED;
    }
    return pieces;
}

// Each traced piece that still passes a point twice is cut into its loops.
POLY_LIST SplitAtJunctionsPassedTwice(POLY_LIST traced) {
    POLY_LIST pieces;
    while (!traced.empty()) {
        POLY_LIST loops;
        SplitAtRepeatedVerticesDifference(traced.front(), loops);
        // No loops means that the piece passes no point twice, so its own node is relinked instead
        // of copied. Either branch takes one node off traced, which is what ends the loop.
        if (loops.empty()) {
            traced.front().flags &= ~PF_NORMALISED;
            pieces.splice(pieces.end(), traced, traced.begin());
        } else {
            traced.pop_front();
            pieces.splice(pieces.end(), loops);
        }
    }
    return pieces;
}

// Drops degenerate pieces and thin slivers, turns the rest counter-clockwise
// and cleans them.
void TidyRepairedPieces(POLY_LIST& pieces) {
    for (auto it = pieces.begin(); it != pieces.end();) {
        lPOLY& p = *it;
        // Only pieces of at most four vertices are tested for being slivers; a thin piece with
        // five stays.
        bool keep =
            !lPOLY::IsDegenerate(&p) &&
            !(p.count <= kSliverVertices && IsSliverPolygon(p, kSliverWidth, kSliverVertices));
        if (keep) {
            p.SetOrientation(0);
            CleanPolygonEdges(p, 0, 10);
            // Cleaning can leave too little of a piece, hence the second degeneracy test.
            keep = !lPOLY::IsDegenerate(&p);
        }
        it = keep ? std::next(it) : pieces.erase(it);
    }
}

} // namespace

void RepairPolygonOp3(const lPOLY& polygon, POLY_LIST& out) {
    POLY_LIST pieces = ToList(TraceRepair(polygon, BOOLEAN_OP::RepairByEdgeSense));
    out.splice(out.end(), pieces);
}

void RepairPolygonOp2(const lPOLY& polygon, POLY_LIST& out) {
    POLY_LIST pieces =
        SplitAtJunctionsPassedTwice(ToList(TraceRepair(polygon, BOOLEAN_OP::RepairByWindingCount)));
    TidyRepairedPieces(pieces);
    out.splice(out.end(), pieces);
}

bool RepairByPositiveWinding(const lPOLY& polygon, POLY_LIST& out) {
    PolyChainPtr traced = TraceRepair(polygon, BOOLEAN_OP::RepairByPositiveWinding);
    // Only a null trace gives false; true can come with nothing appended, when tidying drops every
    // piece.
    if (traced == nullptr) {
        return false;
    }
    POLY_LIST pieces = SplitAtJunctionsPassedTwice(ToList(std::move(traced)));
    TidyRepairedPieces(pieces);
    out.splice(out.end(), pieces);
    return true;
}

} // namespace kv
