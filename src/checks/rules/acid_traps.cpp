#include "checks/rules/acid_traps.hpp"

#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_run.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/medial_axis.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/polygon/simplify.hpp"
#include "geometry/polygon/width_spacing.hpp"
#include "geometry/search/group_trees.hpp"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// The smallest open trap size the closing can resolve.
constexpr std::int32_t kSmallestOpenTrap = 50;
// The closing grows a little more than the trap size, and shrinks back at
// most this much further, so that it never eats real copper.
constexpr std::int32_t kClosingSlack = 6;
constexpr std::int32_t kDeepestClosing = 800;
constexpr std::int32_t kWidthShare = 8;
// Arcs this flat become chords before the offsets.
constexpr std::uint32_t kFlatArc = 5;
// Candidates smaller than this both ways are noise of the closing.
constexpr std::int32_t kSmallestCandidate = 200;
// An edge of a candidate whose middle lies this near the area is copper.
constexpr std::uint32_t kOnCopper = 3;
constexpr int kProgressEvery = 16;

struct TRAP_CHECK {
    DFM_RUN& run;
    const lPOLYGROUP& area;
};

// Records a trap unless another area of the layer meets it.
void AddTrapViolation(const TRAP_CHECK& check, lPOINT point, const lPOLY& trap) {
    lPOLYGROUP trapGroup(trap);
    if (check.run.layerOutlines) {
        GRP_QT& set = *check.run.layerOutlines;
        set.BuildTree();
        GRP_QT_ENTRY probe(&trapGroup, 1);
        const GRP_QT_ENTRY* other = set.FindInteracting(&trapGroup, [&](GRP_QT_ENTRY& entry) {
            if (entry.Group() == &check.area) {
                return false;
            }
            entry.trees.Ensure(1);
            return ClassifyPolyGroupPair(&entry.trees, &probe.trees) != 0;
        });
        if (other != nullptr) {
            return;
        }
    }
    check.run.AddPointViolationWithPolygon(kDfmSpacing, point, &trapGroup);
}

// True removes the hole from the working copy: a closed trap (recorded
// here), or, for the open-trap pass, a hole too small to matter.
bool IsClosedOrNegligibleTrapHole(const TRAP_CHECK& check, const lPOLY& hole) {
    const DFM_RULES& r = check.run.rules;
    const double area = std::fabs(hole.SignedArea());
    const auto squared = [](std::int32_t size) { return static_cast<double>(size) * size; };
    double radius = -1.0;
    const auto diameter = [&] {
        if (radius < 0.0) {
            radius = InscribedCircleOfPolygon(hole).radius;
        }
        return 2.0 * radius;
    };
    if (r.closedTraps && (squared(r.closedTrap) >= area || r.closedTrap >= diameter())) {
        AddTrapViolation(check, hole.InteriorPoint(), hole);
        return true;
    }
    if (!r.openTraps) {
        return false;
    }
    return squared(r.openTrap) >= area || r.openTrap >= diameter();
}

// A candidate bounded by the area's copper but for one stretch of open
// edges (its mouth), which is at most a third of the copper-bounded length.
bool IsOpenTrapShape(const lPOLY& candidate, GROUP_EDGE_TREES& area) {
    double openLength = 0.0;
    double copperLength = 0.0;
    int reachedCopper = 0;
    bool first = true;
    bool previousOnCopper = false;
    bool shape = true;
    candidate.ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t) {
        if (!shape) {
            return;
        }
        const lPOINT middle = edge.MidPoint();
        const bool onCopper = DistanceToGroupBoundary(area, middle.x, middle.y) <= kOnCopper;
        if (!first && onCopper && !previousOnCopper && ++reachedCopper == 2) {
            shape = false;
            return;
        }
        first = false;
        previousOnCopper = onCopper;
        (onCopper ? copperLength : openLength) += edge.Length();
    });
    return shape && openLength <= copperLength / 3.0;
}

void FindOpenTraps(const TRAP_CHECK& check, const lPOLYGROUP& working,
                   ACID_TRAPS_PROGRESS& progress) {
    const DFM_RULES& r = check.run.rules;
    const std::int32_t grow = r.openTrap + kClosingSlack;
    const std::uint32_t width = MinimumWidthOrSpacing(working, false);
    const std::int32_t depth = std::min(
        {grow / 2, kDeepestClosing,
         static_cast<std::int32_t>(std::min<std::uint32_t>(width / kWidthShare, kDeepestClosing))});
    GroupListPtr closed(new lPOLYGROUP(working));
    for (lPOLY* poly = closed->polys; poly != nullptr; poly = poly->next) {
        ArcsToChordsWithin(*poly, kFlatArc);
    }
    OffsetPolygonList(closed, grow, false, &progress);
    OffsetPolygonList(closed, -(grow + depth), false, &progress);
    SubtractPolygonList(closed, &working);
    if (!closed) {
        return;
    }
    GROUP_EDGE_TREES area(working);
    for (const lPOLYGROUP* group = closed.get(); group != nullptr; group = group->next) {
        const lPOLY* candidate = group->polys;
        if (candidate == nullptr || candidate->next != nullptr) {
            continue;
        }
        const lRECT& box = candidate->box;
        if (std::int64_t{box.maxx} - box.minx < kSmallestCandidate &&
            std::int64_t{box.maxy} - box.miny < kSmallestCandidate) {
            continue;
        }
        if (RegionCircleRatio(*candidate) < r.aspectRatio && IsOpenTrapShape(*candidate, area)) {
            AddTrapViolation(check, InscribedCircleOfPolygon(*candidate).centre, *candidate);
        }
    }
}

} // namespace

bool ACID_TRAPS_PROGRESS::operator()(void* /*item*/) {
    if (calls_++ % kProgressEvery == 0) {
        ShowProgressCount(calls_);
    }
    return true;
}

void CheckAcidTraps(DFM_RUN& run, const lPOLYGROUP& area, ACID_TRAPS_PROGRESS& progress) {
    const TRAP_CHECK check{run, area};
    lPOLYGROUP working(area);
    working.RemoveHolesIf(
        [&](const lPOLY* hole) { return IsClosedOrNegligibleTrapHole(check, *hole); });
    if (!run.rules.openTraps) {
        return;
    }
    if (run.rules.openTrap < kSmallestOpenTrap) {
        ThrowError("Error: Open acid trap value is too small. Must be larger than %s",
                   FormatLengthDouble(kSmallestOpenTrap));
    }
    FindOpenTraps(check, working, progress);
}

} // namespace kv
