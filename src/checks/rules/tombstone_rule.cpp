/*
 * Looks for two-pin components whose pads are likely to heat unevenly, by weighing the copper
 * about one pad against the copper about the other. FindTombstoneViolations finds the layers
 * belonging to the side of the current copper layer, collects the components there and keeps those
 * with both pins in mask openings. CheckCandidates then reports missing pads, unequal copper and
 * silkscreen over the body. The copper comes from the run's layer outlines, which have to be
 * filled beforehand: without them the check ends after the missing pads. The run's second layer is
 * set before each finding is added.
 */
#include "checks/rules/tombstone_rule.hpp"

#include "board/layers/layer_sets.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "checks/pads/pad_outlines.hpp"
#include "checks/rules/component_pins.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_outlines.hpp"
#include "checks/run/dfm_rule_registry.hpp"
#include "checks/run/dfm_run.hpp"
#include "checks/run/dfm_runner.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/records/poly_record.hpp"
#include "geometry/search/group_trees.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace kv {

namespace {

// The copper counted for a pad lies within this of its outline.
constexpr double kPadSurroundMm = 0.25;
// The middle of the body that silkscreen must not cross: 20% off each side.
constexpr double kBodyMargin = 0.2;

// Here p1 is the pin with the smaller x, or the smaller y when the x values are equal. The box
// stays inverted when no group of the package has polygons.
struct CANDIDATE {
    lRECT box;
    lPOINT p1;
    lPOINT p2;
};

// A layer number of 0 stands for no layer. SideLayersOf gives a result only with component and
// mask set; silkscreen may stay 0, which leaves out the body check.
struct SIDE_LAYERS {
    int component = 0;
    int mask = 0;
    int silkscreen = 0;
};

// Type 5 gives side 0 and type 6 gives side 1; a layer of another type has no side and so no
// result.
std::optional<SIDE_LAYERS> SideLayersOf(const DFM_RUN& run, int copperLayer) {
    const int type = LayerDesc(copperLayer).cfg.type;
    if (type != 5 && type != 6) {
        return std::nullopt;
    }
    const int side = type == 5 ? 0 : 1;
    SIDE_LAYERS layers{FindComponentLayer(side), FindPasteOrMaskLayer(side), 0};
    if (layers.component == 0 || layers.mask == 0) {
        return std::nullopt;
    }
    if (run.rules.tombstoneSilkscreen) {
        layers.silkscreen = FindSilkLayer(side);
    }
    return layers;
}

// A component whose package places exactly two pins; its box is the box of
// the package's outlines before the pins, or of the pins without them.
std::optional<CANDIDATE> CandidateOf(const COMPONENT_RECORD& record) {
    const std::vector<lPOINT> pins = ComponentPinCentres(record);
    if (pins.size() != 2) {
        return std::nullopt;
    }
    const COMPONENT_PACKAGE& package =
        *ElementGeometryService().GetComponentPackage(*record.component);
    CANDIDATE candidate{kEmptyRect, pins[0], pins[1]};
    // Sorting the pins makes the findings independent of the order in the package: pins (300, 50)
    // and (100, 50) give p1 = (100, 50).
    if (std::pair{candidate.p2.x, candidate.p2.y} < std::pair{candidate.p1.x, candidate.p1.y}) {
        std::swap(candidate.p1, candidate.p2);
    }
    const auto include = [&](const lPOLYGROUP* from, const lPOLYGROUP* to) {
        for (const lPOLYGROUP* group = from; group != to; group = group->next) {
            if (group->polys != nullptr) {
                candidate.box.Include(group->polys->box);
            }
        }
    };
    // Outlines and pins are parts of one linked list, so the walk ends at the first pin group.
    // With a null end, as in the second call, it runs to the end of the list.
    include(package.placedOutline, package.placedPins);
    if (candidate.box.IsInverted()) {
        include(package.placedPins, nullptr);
    }
    return candidate;
}

std::vector<CANDIDATE> CollectCandidates(int componentLayer) {
    std::vector<CANDIDATE> candidates;
    ForEachRegionInBankLayers(kUnselectedBank, SingleLayerSet(componentLayer), [&](REGION* region) {
        if (region->kind != kComponent) {
            return;
        }
        // The cast below relies on the region kind tested above: only a component region's records
        // may be read as COMPONENT_RECORD.
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            if (auto candidate = CandidateOf(static_cast<const COMPONENT_RECORD&>(*record))) {
                candidates.push_back(*candidate);
            }
        }
    });
    return candidates;
}

// The pad outlines of a layer in a set with its tree; inside or on the edge
// counts as holding a point.
class PAD_SET {
public:
    // The outline list is released to the set, and the tree is built at once because Holding
    // searches from its root.
    explicit PAD_SET(int layer) : set_(PadOutlinesOfLayer(layer).release(), true) {
        set_.BuildTree();
    }
    // Null when no outline holds the point. The group belongs to this set, so the pointer must not
    // outlive it.
    const lPOLYGROUP* Holding(lPOINT p) {
        GRP_QT_ENTRY* entry = FindGroupContainingPoint(set_.Root(), p.x, p.y);
        return entry != nullptr ? entry->Group() : nullptr;
    }

private:
    GRP_QT set_;
};

// The copper of the layer within the surround of the pad that is joined to
// the pin point p: only the areas whose boxes meet the grown pad are cut.
double CopperAboutPad(GRP_QT& copper, const lPOLYGROUP& pad, lPOINT p, std::int32_t surround) {
    const GroupListPtr grown = OffsetPolyGroup(pad, surround, false, nullptr);
    if (!grown || grown->polys == nullptr) {
        return 0;
    }
    const lRECT box = grown->polys->box;
    GroupListPtr near;
    FindInGroupTree(
        copper.Root(),
        [&](GRP_QT_ENTRY& entry) {
            // The groups are copied because the cut below changes them, while the copper set is
            // needed whole for the next pad. The old list is released into next before reset,
            // which would otherwise delete it. Returning false keeps the search going, so that
            // each area found is collected.
            auto* copy = new lPOLYGROUP(*entry.Group());
            copy->next = near.release();
            near.reset(copy);
            return false;
        },
        &box);
    if (!near) {
        return 0;
    }
    CombineEachGroupWith(near, *grown);
    double area = 0;
    for (const lPOLYGROUP* group = near.get(); group != nullptr; group = group->next) {
        // After the cut, a piece counts only if it holds the pin point. A track that passes
        // through the surround without joining the pad adds nothing.
        if (!lPOLYGROUP::IsDegenerate(group) && group->ContainsPoint(p.x, p.y)) {
            area += PolyGroupArea(group);
        }
    }
    return area;
}

// Silkscreen crossing the middle 60% of the body box.
bool SilkscreenOverBody(GRP_QT& silkscreen, const lRECT& body) {
    // A body from 0 to 1000 has a margin of 200, so its middle runs from 200 to 800. The
    // subtraction is done in double, as a difference of two 32-bit coordinates could overflow.
    const auto margin = [](std::int32_t low, std::int32_t high) {
        return RoundToInt(kBodyMargin * (static_cast<double>(high) - low));
    };
    const std::int32_t dx = margin(body.minx, body.maxx);
    const std::int32_t dy = margin(body.miny, body.maxy);
    const lRECT middle{body.minx + dx, body.miny + dy, body.maxx - dx, body.maxy - dy};
    lPOLYGROUP probe{lPOLY(middle)};
    // The box only narrows the search; GroupsOverlap decides on the real shapes, and the first
    // overlap ends it.
    return FindInGroupTree(
               silkscreen.Root(),
               [&](GRP_QT_ENTRY& entry) { return GroupsOverlap(entry.Group(), &probe); },
               &middle) != nullptr;
}

// Drops the candidates without both pins in mask openings; with no opening
// at all, none stays.
void KeepCandidatesInOpenings(std::vector<CANDIDATE>& candidates, int maskLayer) {
    PAD_SET openings(maskLayer);
    // Both pins may lie in the same opening or in two different ones.
    std::erase_if(candidates, [&](const CANDIDATE& c) {
        return openings.Holding(c.p1) == nullptr || openings.Holding(c.p2) == nullptr;
    });
}

// Works in two passes: the first removes candidates with a missing pad, the second compares the
// copper of the rest. A candidate gets at most one finding.
void CheckCandidates(DFM_RUN& run, std::vector<CANDIDATE>& candidates, const SIDE_LAYERS& side) {
    PAD_SET pads(run.currentLayer);
    std::erase_if(candidates, [&](const CANDIDATE& c) {
        // The pin p1 is tried first, and the first missing pad ends the test for the component.
        // Dropping it here is what lets the second pass dereference the result of Holding.
        for (const lPOINT pin : {c.p1, c.p2}) {
            if (pads.Holding(pin) == nullptr) {
                run.secondLayer = side.mask;
                run.AddPointViolationText(kDfmTombstone, pin, "Missing copper pad");
                return true;
            }
        }
        return false;
    });
    if (candidates.empty() || !run.layerOutlines) {
        return;
    }
    std::unique_ptr<GRP_QT> silkscreen;
    if (side.silkscreen != 0) {
        silkscreen = RunLayerOutlines(run, side.silkscreen);
        silkscreen->BuildTree();
    }
    GRP_QT& copper = *run.layerOutlines;
    // CopperAboutPad searches from the root, so the tree has to exist before the loop.
    copper.BuildTree();
    const std::int32_t surround = MillimetresToDatabase(kPadSurroundMm);
    for (const CANDIDATE& c : candidates) {
        const double a1 = CopperAboutPad(copper, *pads.Holding(c.p1), c.p1, surround);
        const double a2 = CopperAboutPad(copper, *pads.Holding(c.p2), c.p2, surround);
        // Exactly one pin is without copper. This is handled before the ratio, which would divide
        // by zero.
        if ((a1 <= 0) != (a2 <= 0)) {
            run.secondLayer = 0;
            run.AddViolation(kDfmTombstone, c.p1, c.p2, nullptr,
                             "Tombstone violation: no copper at pin");
            continue;
        }
        // Neither pin has copper, so there is nothing to compare, and the silkscreen is not looked
        // at either.
        if (a1 <= 0) {
            continue;
        }
        // The excess is how much larger the greater area is, in percent: areas 1.5 and 1.2 give
        // 25. A limit of 25 still accepts that, as only a larger value is reported. Silkscreen is
        // tested only when the copper passes.
        const double excess = (std::max(a1, a2) / std::min(a1, a2) - 1.0) * 100.0;
        if (excess > run.rules.tombstoneExcess) {
            run.secondLayer = 0;
            run.AddViolation(kDfmTombstone, c.p1, c.p2, nullptr,
                             FormatString("Tombstone violation: %.2f%%", excess));
        } else if (silkscreen && !silkscreen->IsEmpty() && SilkscreenOverBody(*silkscreen, c.box)) {
            run.secondLayer = side.silkscreen;
            run.AddViolation(kDfmTombstone, c.p1, c.p2, nullptr,
                             "Tombstone violation: silkscreen overlap");
        }
    }
}

} // namespace

std::int32_t MillimetresToDatabase(double millimetres) {
    return RoundToInt(millimetres * UnitsToDatabaseFactor(kUnitsMm));
}

void FindTombstoneViolations(DFM_RUN& run) {
    ProgressText("Looking for tombstone violations in layer %d", run.currentLayer);
    const std::optional<SIDE_LAYERS> side = SideLayersOf(run, run.currentLayer);
    if (!side) {
        return;
    }
    std::vector<CANDIDATE> candidates = CollectCandidates(side->component);
    if (!candidates.empty()) {
        KeepCandidatesInOpenings(candidates, side->mask);
    }
    if (candidates.empty()) {
        return;
    }
    const SECOND_LAYER_SCOPE second(run, 0);
    CheckCandidates(run, candidates, *side);
}

void RunTombstoneViolations(DFM_RUN& run) {
    DFM_RULES& r = run.rules;
    // The switches are changed in the run itself and stay so afterwards, even when there are no
    // layers to check.
    r.spacingOn = r.widthOn = r.drillOn = r.thermalOn = r.soldermaskOn = false;
    r.tombstoneOn = true;
    if (!run.layers.HasAny()) {
        SetStatusText("No layers to check");
        return;
    }
    RunDFMChecks(run, {"Tombstone Violations", "Tombstone", FindTombstoneViolations, false});
}

// Only a per-layer check is given. With no prepare hook, PrepareAllViolations lets the rule take
// part whenever it is switched on.
void RegisterTombstoneRule() {
    RegisterDfmRule(DfmRule::kTombstone, {{}, FindTombstoneViolations, {}});
}

} // namespace kv
