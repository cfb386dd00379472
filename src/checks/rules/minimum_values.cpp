/*
 * Searches each layer for its smallest copper gap, narrowest copper feature or smallest tool,
 * rather than testing against a limit. FindMinimum sets the margin and the board outlines on the
 * run, then hands one per-layer function to RunDFMChecks. Within a layer, a SMALLEST carries the
 * best value so far from helper to helper, and the gap searches use it as their reach, so each
 * find shortens the work left. Gaps and widths are reported through run.AddViolation, while notes,
 * zero-size elements and holes go straight into the run's marker list.
 */
#include "checks/rules/minimum_values.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "board/store/board_services.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "checks/engine/spacing_engine.hpp"
#include "checks/params/dfm_parameters.hpp"
#include "checks/rules/rule_statements.hpp"
#include "checks/rules/zero_size_elements.hpp"
#include "checks/run/blankout_index.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_outlines.hpp"
#include "checks/run/dfm_run.hpp"
#include "checks/run/dfm_runner.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/polygon/width_spacing.hpp"
#include "geometry/search/edge_distance.hpp"
#include "geometry/search/group_trees.hpp"
#include "geometry/search/quadtree_pairs.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace kv {

namespace {

// As the largest 32-bit value it loses to any real measurement, and a SMALLEST still holding it
// has found nothing.
constexpr std::uint32_t kNothingMeasured = std::numeric_limits<std::uint32_t>::max();
// Areas with more vertices than this are measured on a copy smoothed by a
// quarter mil.
constexpr std::int32_t kSmoothFromVertices = 8000;
constexpr double kSmoothingMils = 0.25;
// The copper a minimum run builds reaches this far past the frame at least.
constexpr std::int32_t kLeastMinimumMargin = 1000;

// A minimum and the place where it occurs, which change only together. The comparison is strict,
// so the first of equal values stays: offers of 120, 80 and 80 keep the first 80.
struct SMALLEST {
    std::uint32_t value = kNothingMeasured;
    END_PTS where{};

    void Offer(std::uint32_t candidate, const END_PTS& points) {
        if (candidate < value) {
            value = candidate;
            where = points;
        }
    }
};

// Leaves a note for the layer instead of a finding, so that a layer without a spacing result still
// shows up among the markers.
void AddNoSpacingNote(DFM_RUN& run) {
    GX_MARKER note;
    note.kind = kMarkerNote;
    note.layer = run.currentLayer;
    run.job.markers.items.push_back(std::move(note));
}

// The copper areas that no blankout touches.
std::vector<lPOLYGROUP*> UnmaskedGroups(DFM_RUN& run) {
    std::vector<lPOLYGROUP*> groups;
    const auto blankouts = BuildBlankoutIndex(run.job.blankouts);
    run.layerOutlines->ForEachGroup([&](lPOLYGROUP* group) {
        // The blankout test takes the box of the outline, not its exact shape, and a masked area
        // drops out as a whole.
        if (group->polys != nullptr && !IsBoxMasked(blankouts.get(), group->polys->box)) {
            groups.push_back(group);
        }
    });
    return groups;
}

// The result owns the trees and can be shorter than the list of groups, because an area whose
// trees were not built is left out.
std::vector<std::unique_ptr<GROUP_EDGE_TREES>>
AreasWithTrees(const std::vector<lPOLYGROUP*>& groups) {
    std::vector<std::unique_ptr<GROUP_EDGE_TREES>> areas;
    for (const lPOLYGROUP* group : groups) {
        if (auto area = std::make_unique<GROUP_EDGE_TREES>(*group); area->IsBuilt()) {
            areas.push_back(std::move(area));
        }
    }
    return areas;
}

using AREA_TREE = QT1P<GROUP_EDGE_TREES*>;

// The quadtree is given its full extent and item count before the first insert, hence two loops.
// It holds plain pointers into the areas, so the vector must outlive it.
void BuildAreaTree(const std::vector<std::unique_ptr<GROUP_EDGE_TREES>>& areas, AREA_TREE& tree) {
    lRECT all = kEmptyRect;
    for (const auto& area : areas) {
        all.Include(area->OutlinePoly()->box);
    }
    tree.Reset(all, static_cast<std::int64_t>(areas.size()));
    for (const auto& area : areas) {
        tree.InsertBoxed(area.get(), area->OutlinePoly()->box);
    }
}

// Areas meet through the box quadtree: a pair is measured only while its
// boxes lie closer than the best gap so far, and the search ends at 0.
void SmallestGapBetweenAreas(AREA_TREE& areas, SMALLEST& best) {
    // Offer lowers best.value during the walk, so pairs that come later have to be closer still.
    ForEachPairCloserThanBest(areas, best.value,
                              [&](BBNODE<GROUP_EDGE_TREES*>& a, BBNODE<GROUP_EDGE_TREES*>& b) {
                                  // SearchBestPair takes no arguments and gives the points of the
                                  // latest measurement, so it must directly follow the distance
                                  // call it belongs to.
                                  const std::uint32_t gap = GroupToGroupDistance(*a.item, *b.item);
                                  best.Offer(gap, SearchBestPair());
                              });
}

// Keeps the shortest gap the spacing engine finds within one area.
class SMALLEST_GAP_RECEIVER final : public DIM_VIOLATION_COLLECTOR {
public:
    explicit SMALLEST_GAP_RECEIVER(SMALLEST& best) : best_(best) {}

    // The engine reports gaps below its limit in whatever order it meets them; the length is
    // worked out from the two end points, and only a new minimum is kept.
    void OnViolation(const GAP_VIOLATION& violation, std::uint8_t, const lPOLYGROUP*) override {
        const END_PTS pair{violation.p, violation.q};
        best_.Offer(SegmentLengthRounded(pair), pair);
    }

private:
    SMALLEST& best_;
};

// No gap within an area is wider than the area's box; a search without a
// best so far looks that far.
std::uint32_t WithinLimit(const lPOLYGROUP& group, std::uint32_t best) {
    const lRECT& box = group.polys->box;
    // The longer side plus one, computed in 64 bits. A box of 400 by 300 gives 401, so the result
    // is 401 while nothing is measured and 250 once the best gap is 250.
    const auto span = static_cast<std::uint32_t>(
        std::max(std::int64_t{box.maxx} - box.minx, std::int64_t{box.maxy} - box.miny) + 1);
    return std::min(best, span);
}

// Notches, slots and holes of each area narrower than the best gap so far.
void SmallestGapsWithinAreas(const std::vector<lPOLYGROUP*>& groups, GRP_QT& set, SMALLEST& best) {
    SMALLEST_GAP_RECEIVER receiver(best);
    for (lPOLYGROUP* group : groups) {
        // Nothing can be smaller than 0, so the remaining areas need no search.
        if (best.value == 0) {
            return;
        }
        // The limit is worked out anew for each area, so a gap found in one narrows the search in
        // the next.
        CheckSpacingWithinPolygon(*group, set, WithinLimit(*group, best.value), receiver);
    }
}

// The nearest pair between any board outline and any copper area, each
// outline probing the area tree within the best gap so far.
void SmallestGapToOutline(GRP_QT& bolOutlines, AREA_TREE& areas, SMALLEST& best) {
    bolOutlines.ForEachGroup([&](lPOLYGROUP* group) {
        if (group->polys == nullptr || best.value == 0) {
            return;
        }
        // These trees serve one board outline only and are gone when its probe ends.
        GROUP_EDGE_TREES outline(*group);
        if (!outline.IsBuilt()) {
            return;
        }
        ForEachItemCloserThanBest(
            areas, group->polys->box, best.value, [&](BBNODE<GROUP_EDGE_TREES*>& area) {
                const std::uint32_t gap = GroupToGroupDistance(outline, *area.item);
                best.Offer(gap, SearchBestPair());
            });
    });
}

// The area's narrowest place; a very large area's on its smoothed copy,
// whose pieces are measured each.
void MeasureNarrowest(const lPOLYGROUP& group, SMALLEST& best) {
    const auto offer = [&best](const lPOLYGROUP& area) {
        const std::uint32_t width = MinimumWidthOrSpacing(area, false);
        // Without a width there is no pair of points to fetch.
        if (width != kNothingMeasured) {
            best.Offer(width, SearchBestPair());
        }
    };
    // The vertices of the area's first polygon decide: 8000 are still measured directly, 8001 go
    // through smoothing.
    if (group.polys->count <= kSmoothFromVertices) {
        offer(group);
        return;
    }
    // Smoothing changes the list it is given and may leave several pieces, so it works on a copy
    // and the loop below measures each piece.
    GroupListPtr smoothed(new lPOLYGROUP(group));
    SmoothPolygonList(smoothed, MilsToDbUnits(kSmoothingMils));
    for (const lPOLYGROUP* piece = smoothed.get(); piece != nullptr; piece = piece->next) {
        if (piece->polys != nullptr) {
            offer(*piece);
        }
    }
}

} // namespace

void FindMinimumSpacingInLayer(DFM_RUN& run) {
    if (IsDrillLayer(run.currentLayer)) {
        return;
    }
    if (!run.layerOutlines || run.layerOutlines->IsEmpty()) {
        AddNoSpacingNote(run);
        return;
    }
    const std::vector<lPOLYGROUP*> groups = UnmaskedGroups(run);
    const std::vector<std::unique_ptr<GROUP_EDGE_TREES>> areas = AreasWithTrees(groups);
    AREA_TREE tree;
    BuildAreaTree(areas, tree);
    bool recorded = false;
    SMALLEST best;
    // A gap between areas needs two of them. This search comes first so that its result already
    // limits the one within areas.
    if (areas.size() > 1) {
        SmallestGapBetweenAreas(tree, best);
    }
    if (run.rules.connectedAreas) {
        SmallestGapsWithinAreas(groups, *run.layerOutlines, best);
    }
    if (best.value != kNothingMeasured) {
        run.AddViolation(kDfmMinimumSpacing, best.where.start, best.where.end, nullptr, {});
        recorded = true;
    }
    // A board outline layer is not measured against its own outlines.
    const bool againstOutline = run.bolOutlines && !run.bolOutlines->IsEmpty() &&
                                LayerDesc(run.currentLayer).cfg.type != kBoardOutlineLayerType;
    if (againstOutline) {
        // The outline gap is a finding of its own and starts from an empty best. With a copper gap
        // of 80 and an outline gap of 200, both are reported; a shared best would hide the 200.
        SMALLEST toOutline;
        SmallestGapToOutline(*run.bolOutlines, tree, toOutline);
        if (toOutline.value != kNothingMeasured) {
            // The second layer is set on the run just for this finding and cleared again, so that
            // later ones do not carry it.
            run.secondLayer = run.rules.bolLayer;
            run.AddViolation(kDfmMinimumSpacing, toOutline.where.start, toOutline.where.end,
                             nullptr, {});
            run.secondLayer = 0;
            recorded = true;
        }
    }
    if (!recorded) {
        AddNoSpacingNote(run);
    }
}

void FindMinimumFeatureInLayer(DFM_RUN& run) {
    if (IsDrillLayer(run.currentLayer)) {
        return;
    }
    const auto blankouts = BuildBlankoutIndex(run.job.blankouts);
    SetProgressPrefixText("Finding min feature");
    const std::vector<lPOINT> zeroSize = CollectZeroSizeElements(run.currentLayer, blankouts.get());
    // A zero-size element settles the minimum at once, since no width can be below 0, and the
    // areas are then not measured.
    if (!zeroSize.empty()) {
        run.job.markers.items.push_back(MakeErrorMarker(run.currentLayer, zeroSize.front()));
        return;
    }
    if (!run.layerOutlines) {
        return;
    }
    SMALLEST best;
    run.layerOutlines->ForEachGroup([&](lPOLYGROUP* group) {
        if (group->polys == nullptr || IsBoxMasked(blankouts.get(), group->polys->box)) {
            return;
        }
        // Measuring one area can take long, so an abort is looked for before each.
        CheckProgressAbort();
        MeasureNarrowest(*group, best);
    });
    if (best.value != kNothingMeasured) {
        run.AddViolation(kDfmMinimumFeatureSize, best.where.start, best.where.end, nullptr, {});
    }
}

// The first two calls return at once on a drill layer, so there only the hole search has an
// effect; on other layers only those two do.
void FindMinimumAllInLayer(DFM_RUN& run) {
    FindMinimumSpacingInLayer(run);
    FindMinimumFeatureInLayer(run);
    if (IsDrillLayer(run.currentLayer)) {
        FindSmallestHolesInLayer(run, run.currentLayer, true);
    }
}

void FindSmallestHolesInLayer(DFM_RUN& run, int drillLayer, bool firstOnly) {
    if (!Board().dcodes) {
        return;
    }
    const auto blankouts = BuildBlankoutIndex(run.job.blankouts);
    SET_OF_SMALL_INTS layers;
    layers.Set(drillLayer, true);
    // The narrower side of the shape, as in the drill size check.
    const auto toolSize = [](const REGION& region) {
        const SHAPE_EXTENT extent =
            GetShapeExtent(Board().dcodes->Record(region.dcode).shape, false);
        return std::min(extent.width, extent.height);
    };
    const auto isToolElement = [](const REGION& region) {
        const bool drawn = region.kind == kFlash || region.kind == kStraight || region.kind == kArc;
        return drawn && RegionToolNumber(region) != 0;
    };
    // The first pass only finds the smallest size, because marking has to wait until all tools
    // have been seen. Hits under a blankout do not count towards it.
    std::int32_t smallest = std::numeric_limits<std::int32_t>::max();
    ForEachRegionInBankLayers(kUnselectedBank, layers, [&](REGION* region) {
        if (!isToolElement(*region)) {
            return;
        }
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            if (!IsPointMasked(blankouts.get(), GetElementAnchor(DBP{region, record}))) {
                smallest = std::min(smallest, toolSize(*region));
            }
        }
    });
    // The starting value is still there when no hit counted, and then nothing is marked.
    if (smallest == std::numeric_limits<std::int32_t>::max()) {
        return;
    }
    bool marked = false;
    ForEachRegionInBankLayers(kUnselectedBank, layers, [&](REGION* region) {
        // Tools are compared by size, not by number, so two tools that share the smallest size are
        // both marked.
        if ((firstOnly && marked) || !isToolElement(*region) || toolSize(*region) != smallest) {
            return;
        }
        const std::string text = DescribeDCode(Board().dcodes->Record(region->dcode).shape);
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            GX_MARKER marker = MakeErrorMarker(drillLayer, GetElementAnchor(DBP{region, record}));
            marker.text = text;
            run.job.markers.items.push_back(std::move(marker));
            marked = true;
            // This return leaves only the current region; the marked flag makes the walk pass over
            // the regions that follow.
            if (firstOnly) {
                return;
            }
        }
    });
}

// With spacing 300, width 700 and sliver 200, spacing mode gives 1000, because twice 300 stays
// below the least margin, while feature mode and all values give 1400.
std::int32_t MinimumOutlineMargin(const DFM_PARAMETERS& p, MinimumMode mode) {
    std::int32_t largest = 0;
    if (mode != MinimumMode::kFeature) {
        largest = std::max(largest, p.spacingViolation.ToDatabaseSize());
    }
    if (mode != MinimumMode::kSpacing) {
        largest = std::max(
            {largest, p.widthViolation.ToDatabaseSize(), p.sliverViolation.ToDatabaseSize()});
    }
    return std::max(kLeastMinimumMargin, 2 * largest);
}

bool FindMinimum(DFM_RUN& run, MinimumMode mode, const DFM_PARAMETERS& parameters) {
    // The margin must be in place before any outlines are built, and it only ever grows here.
    run.outlineMargin = std::max(run.outlineMargin, MinimumOutlineMargin(parameters, mode));
    // Board outline data from an earlier run is cleared first, so a feature run, or one with the
    // check off, has none.
    run.rules.bolLayer = 0;
    run.bolOutlines.reset();
    if (mode != MinimumMode::kFeature && run.rules.bolCheck) {
        if (const int bolLayer =
                FindLayerOfTypeRange(kBoardOutlineLayerType, kBoardOutlineLayerType);
            bolLayer != 0) {
            run.rules.bolLayer = bolLayer;
            BuildBolOutlines(run, bolLayer);
        }
        // The question comes up both when there is no outline layer and when its outlines are
        // empty. After a Yes the run goes on, and the per-layer search skips the outline part.
        if ((!run.bolOutlines || run.bolOutlines->IsEmpty()) &&
            !AskContinue(kAskYesDefault, false, "There is no BOL layer to check against")) {
            return false;
        }
    }
    switch (mode) {
    case MinimumMode::kSpacing:
        RunDFMChecks(run, {"Minimum Spacing", "Spacing", FindMinimumSpacingInLayer, true});
        break;
    case MinimumMode::kFeature:
        RunDFMChecks(run, {"Minimum Feature Width", "Width", FindMinimumFeatureInLayer, true});
        break;
    case MinimumMode::kAll:
        RunDFMChecks(run, {"Minimum Values", "Min All", FindMinimumAllInLayer, true});
        // This mode returns before the statement below, whose flag tells only feature width from
        // spacing.
        return true;
    }
    RecordFindMinimumStatement(run, mode == MinimumMode::kFeature);
    return true;
}

} // namespace kv
