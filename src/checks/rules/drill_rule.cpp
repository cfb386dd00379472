/*
 * Checks drill holes in two ways: against the copper of the layer in hand, and within a drill
 * layer by size, double hits and spacing. CheckDrillAgainstCopper takes the hole sets held by the
 * run and compares each hole with its nearest copper area, while CheckDrillLayer reads the drill
 * layer's elements from the board. Both work on run.currentLayer, which CheckDrillLayer sets
 * itself and CheckDrillAgainstCopper expects to find set. PrepareDrillCheck belongs before the
 * outlines are built, since it widens their margin.
 */
#include "checks/rules/drill_rule.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "board/elements/element_queries.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "checks/rules/hole_spacing_check.hpp"
#include "checks/rules/rule_statements.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_outlines.hpp"
#include "checks/run/dfm_rule_registry.hpp"
#include "checks/run/dfm_run.hpp"
#include "checks/run/dfm_runner.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/polygon/polygon_set.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

namespace kv {

namespace {

constexpr const char* kDrillProgress = "Looking for drill violations in layer %d";

bool DrawnKind(std::uint8_t kind) {
    return kind == kFlash || kind == kStraight || kind == kArc;
}

SET_OF_SMALL_INTS OnlyLayer(int layer) {
    SET_OF_SMALL_INTS layers;
    layers.Set(layer, true);
    return layers;
}

// Two flashes of one tool at one point drill the same hole twice.
void CheckDoubleHits(DFM_RUN& run, int drillLayer) {
    // The set spans the whole layer, so hits of one tool are matched across regions, by exact
    // coordinates. Tool 3 flashed three times at (500, 500) gives two findings, as only the first
    // insert succeeds.
    std::set<std::tuple<std::uint32_t, std::int32_t, std::int32_t>> seen;
    ForEachRegionInBankLayers(kUnselectedBank, OnlyLayer(drillLayer), [&](REGION* region) {
        // Tool number 0 stands for no tool, so regions that are not flashes drop out by the same
        // test.
        const std::uint32_t tool = region->kind == kFlash ? RegionToolNumber(*region) : 0;
        if (tool == 0) {
            return;
        }
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            const lPOINT at = GetElementAnchor(DBP{region, record});
            if (!seen.insert({tool, at.x, at.y}).second) {
                run.AddPointViolationText(kDfmDrill, at, "Double hits violation");
            }
        }
    });
}

// Elements of a drill layer that are no tool hits, and tool hits smaller
// than the minimum drill size.
void CheckDrillSizes(DFM_RUN& run, int drillLayer) {
    const std::int32_t minimum = run.rules.minimumDrillSize;
    ForEachRegionInBankLayers(kUnselectedBank, OnlyLayer(drillLayer), [&](REGION* region) {
        // The D-code bound must hold before the table lookup below.
        if (!DrawnKind(region->kind) || region->dcode >= kMaxDCodes) {
            return;
        }
        const DC_SHAPE& shape = Board().dcodes->Record(region->dcode).shape;
        const bool tool = RegionToolNumber(*region) != 0;
        const SHAPE_EXTENT extent = GetShapeExtent(shape, false);
        // The narrower side counts, so a shape of 300 by 200 is measured as 200.
        const std::int32_t size = std::min(extent.width, extent.height);
        if (tool && size >= minimum) {
            return;
        }
        // The text is the same for the whole region, so it is built once. It gives the size minus
        // the minimum: 200 against 250 reads as -50. An element without a tool is reported
        // whatever its size.
        const std::string text = tool
                                     ? "Drill size violation (" +
                                           FormatLengthDouble(static_cast<double>(size) - minimum) +
                                           "): " + DescribeDCode(shape)
                                     : std::string("Drill size violation- not a drill hole");
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            run.AddPointViolationText(kDfmDrill, GetElementAnchorWithOffset(DBP{region, record}),
                                      text);
        }
    });
}

// One hole of a drill layer against the copper areas of the current layer.
void CheckHoleAgainstCopper(DFM_RUN& run, GRP_QT& copper, lPOLYGROUP& hole, std::int32_t ring,
                            std::int32_t clearance) {
    const DFM_RULES& r = run.rules;
    GRP_QT_ENTRY probe(&hole, 1);
    // Only the nearest copper area is judged, so a hole yields at most one finding here.
    const GRP_QT_CLOSEST nearest = copper.FindClosestGroup(probe);
    if (nearest.entry == nullptr) {
        return;
    }
    const auto mark = [&] {
        run.AddViolation(kDfmDrill, nearest.points.start, nearest.points.end, nullptr, {});
    };
    const auto d = static_cast<std::int64_t>(nearest.distance);
    // A hole whose outline meets the copper's edge is marked whichever of the ring and clearance
    // checks are on.
    if (d == 0) {
        mark();
        return;
    }
    const lPOLY& outline = *hole.polys;
    const bool nonPlated = (outline.flags & kNonPlatedHoleMark) != 0;
    // The outlines do not meet once distance 0 is dealt with, so one vertex tells on which side of
    // the copper's edge the hole's outline lies.
    std::int32_t start = 0;
    const lPOINT first = outline.GetPointAndAdvance(start);
    const bool inside = nearest.entry->trees.ContainsPoint(first.x, first.y);
    if (nonPlated) {
        // Copper around a non-plated hole is a finding at any distance; outside copper only when
        // closer than the limit.
        if (r.nonplatedClearance && (inside || d < r.nonplatedClearanceSize)) {
            mark();
        }
    } else if (inside) {
        // Inside copper, d is the width of copper left around the hole at its narrowest: 60
        // against a ring of 100 is marked.
        if (r.annularRing && d < ring) {
            mark();
        }
    } else if (r.clearance) {
        // With a clearance of 0, a plated hole outside its nearest copper area is reported however
        // far away that area is, as a point at the centre of the hole's box.
        if (clearance == 0) {
            const lRECT& box = outline.box;
            // The sum is taken in 64 bits because two large coordinates can overflow 32.
            run.AddPointViolation(
                kDfmDrill, {static_cast<std::int32_t>((std::int64_t{box.minx} + box.maxx) / 2),
                            static_cast<std::int32_t>((std::int64_t{box.miny} + box.maxy) / 2)});
        } else if (d < clearance) {
            mark();
        }
    }
}

} // namespace

void PrepareDrillCheck(DFM_RUN& run) {
    RecordDrillStatement(run);
    if (run.rules.annularRing) {
        // Rings of 100 and 250 ask for a margin of at least 500; a larger margin already set
        // stays.
        const std::int32_t ring = std::max(run.rules.annularRingOuter, run.rules.annularRingInner);
        run.outlineMargin = std::max(run.outlineMargin, 2 * ring);
    }
}

void CheckDrillLayer(DFM_RUN& run, int drillLayer) {
    run.currentLayer = drillLayer;
    ProgressText(kDrillProgress, drillLayer);
    // The three checks below read tools from the D-code table, so without one there is nothing to
    // do.
    if (!Board().dcodes) {
        return;
    }
    if (run.rules.doubleHits) {
        CheckDoubleHits(run, drillLayer);
    }
    if (run.rules.minimumDrill) {
        CheckDrillSizes(run, drillLayer);
    }
    if (run.rules.holeSpacingOn) {
        CheckHoleSpacing(run);
    }
}

void CheckDrillAgainstCopper(DFM_RUN& run) {
    if (!run.layerOutlines || run.layerOutlines->IsEmpty() ||
        !IsCopperLayerType(LayerDesc(run.currentLayer).cfg.type)) {
        return;
    }
    GRP_QT& copper = *run.layerOutlines;
    // The tree is built once per copper layer, before the holes search it.
    copper.BuildTree();
    const bool outer = IsOuterCopperLayer(run.currentLayer);
    const std::int32_t ring = outer ? run.rules.annularRingOuter : run.rules.annularRingInner;
    const std::int32_t clearance = outer ? run.rules.clearanceOuter : run.rules.clearanceInner;
    for (const std::unique_ptr<GRP_QT>& holes : run.drillHoleSets) {
        // The tag of a hole set is the number of its drill layer.
        const auto drillLayer = static_cast<int>(holes->UserTag());
        if (!run.DrillLayerApplies(drillLayer)) {
            continue;
        }
        ProgressText(kDrillProgress, run.currentLayer);
        const SECOND_LAYER_SCOPE second(run, drillLayer);
        for (lPOLYGROUP* hole = holes->Groups(); hole != nullptr; hole = hole->next) {
            if (hole->polys != nullptr) {
                CheckHoleAgainstCopper(run, copper, *hole, ring, clearance);
            }
        }
    }
}

void RunDrillViolations(DFM_RUN& run) {
    DFM_RULES& r = run.rules;
    // These switches are changed on the run itself and are not restored afterwards.
    r.spacingOn = r.widthOn = r.thermalOn = r.soldermaskOn = r.tombstoneOn = false;
    r.drillOn = true;
    PrepareDrillCheck(run);
    RunDFMChecks(run, {"Drill Violations", "Drill", CheckDrillAgainstCopper, false});
}

void RegisterDrillRule() {
    RegisterDfmRule(DfmRule::kDrill, {[](DFM_RUN& run) {
                                          PrepareDrillCheck(run);
                                          return true;
                                      },
                                      CheckDrillAgainstCopper, CheckDrillLayer});
}

} // namespace kv
