#include "checks/rules/minimum_values.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "board/store/board_services.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "checks/rules/zero_size_elements.hpp"
#include "checks/run/blankout_index.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_run.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/polygon/width_spacing.hpp"
#include "geometry/search/edge_distance.hpp"
#include "geometry/search/group_trees.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace kv {

namespace {

constexpr std::uint32_t kNothingMeasured = std::numeric_limits<std::uint32_t>::max();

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

void AddNoSpacingNote(DFM_RUN& run) {
    GX_MARKER note;
    note.kind = kMarkerNote;
    note.layer = run.currentLayer;
    run.job.markers.items.push_back(std::move(note));
}

// The copper areas that no blankout touches, with their trees.
std::vector<std::unique_ptr<GROUP_EDGE_TREES>> UnmaskedAreas(DFM_RUN& run) {
    std::vector<std::unique_ptr<GROUP_EDGE_TREES>> areas;
    const auto blankouts = BuildBlankoutIndex(run.job.blankouts);
    run.layerOutlines->ForEachGroup([&](lPOLYGROUP* group) {
        if (group->polys != nullptr && !IsBoxMasked(blankouts.get(), group->polys->box)) {
            areas.push_back(std::make_unique<GROUP_EDGE_TREES>(*group));
        }
    });
    return areas;
}

// Swept along x: a pair is measured only while its boxes lie closer than
// the best gap so far, and the search ends at a gap of 0.
void SmallestGapBetweenAreas(std::vector<std::unique_ptr<GROUP_EDGE_TREES>>& areas,
                             SMALLEST& best) {
    std::erase_if(areas, [](const auto& area) { return !area->IsBuilt(); });
    std::sort(areas.begin(), areas.end(), [](const auto& a, const auto& b) {
        return a->OutlinePoly()->box.minx < b->OutlinePoly()->box.minx;
    });
    for (std::size_t i = 0; i < areas.size() && best.value != 0; ++i) {
        const lRECT& a = areas[i]->OutlinePoly()->box;
        for (std::size_t j = i + 1; j < areas.size() && best.value != 0; ++j) {
            const lRECT& b = areas[j]->OutlinePoly()->box;
            if (std::int64_t{b.minx} - a.maxx >= std::int64_t{best.value}) {
                break;
            }
            if (GapDistance(a, b) >= best.value) {
                continue;
            }
            const std::uint32_t gap = GroupToGroupDistance(*areas[i], *areas[j]);
            best.Offer(gap, SearchBestPair());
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
    std::vector<std::unique_ptr<GROUP_EDGE_TREES>> areas = UnmaskedAreas(run);
    SMALLEST best;
    if (areas.size() > 1) {
        SmallestGapBetweenAreas(areas, best);
    }
    if (best.value == kNothingMeasured) {
        AddNoSpacingNote(run);
        return;
    }
    run.AddViolation(kDfmMinimumSpacing, best.where.start, best.where.end, nullptr, {});
}

void FindMinimumFeatureInLayer(DFM_RUN& run) {
    if (IsDrillLayer(run.currentLayer)) {
        return;
    }
    const auto blankouts = BuildBlankoutIndex(run.job.blankouts);
    SetProgressPrefixText("Finding min feature");
    const std::vector<lPOINT> zeroSize = CollectZeroSizeElements(run.currentLayer, blankouts.get());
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
        CheckProgressAbort();
        const std::uint32_t width = MinimumWidthOrSpacing(*group, false);
        if (width != kNothingMeasured) {
            best.Offer(width, SearchBestPair());
        }
    });
    if (best.value != kNothingMeasured) {
        run.AddViolation(kDfmMinimumFeatureSize, best.where.start, best.where.end, nullptr, {});
    }
}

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
    const auto toolSize = [](const REGION& region) {
        const SHAPE_EXTENT extent =
            GetShapeExtent(Board().dcodes->Record(region.dcode).shape, false);
        return std::min(extent.width, extent.height);
    };
    const auto isToolElement = [](const REGION& region) {
        const bool drawn = region.kind == kFlash || region.kind == kStraight || region.kind == kArc;
        return drawn && RegionToolNumber(region) != 0;
    };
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
    if (smallest == std::numeric_limits<std::int32_t>::max()) {
        return;
    }
    bool marked = false;
    ForEachRegionInBankLayers(kUnselectedBank, layers, [&](REGION* region) {
        if ((firstOnly && marked) || !isToolElement(*region) || toolSize(*region) != smallest) {
            return;
        }
        const std::string text = DescribeDCode(Board().dcodes->Record(region->dcode).shape);
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            GX_MARKER marker = MakeErrorMarker(drillLayer, GetElementAnchor(DBP{region, record}));
            marker.text = text;
            run.job.markers.items.push_back(std::move(marker));
            marked = true;
            if (firstOnly) {
                return;
            }
        }
    });
}

} // namespace kv
