/*
 * Turns the tool flashes of a drill layer into a list of holes and reports those that break the
 * run's hole spacing. CheckHoleSpacing works on run.currentLayer, so that must already be the
 * drill layer. FindHoleSpacingViolations does the measuring, and each segment it returns becomes
 * one finding.
 */
#include "checks/rules/hole_spacing_check.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_services.hpp"
#include "board/walks/board_walks.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_run.hpp"
#include "foundation/reporting/progress.hpp"

namespace kv {

std::vector<DRILL_HOLE> CollectDrillHoles(int layer) {
    std::vector<DRILL_HOLE> holes;
    if (!Board().dcodes) {
        return holes;
    }
    SET_OF_SMALL_INTS layers;
    layers.Set(layer, true);
    ForEachRegionInBankLayers(kUnselectedBank, layers, [&](REGION* region) {
        if (region->kind != kFlash || region->dcode >= kMaxDCodes) {
            return;
        }
        const DC_SHAPE& shape = Board().dcodes->Record(region->dcode).shape;
        // The tool's x size serves as the diameter. Values of 0 or less are dropped before the
        // cast to unsigned, which would turn -1 into 4294967295.
        if (shape.kind != kShapeTool || shape.x <= 0) {
            return;
        }
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            holes.push_back(
                {GetElementAnchor(DBP{region, record}), static_cast<std::uint32_t>(shape.x)});
        }
    });
    return holes;
}

void CheckHoleSpacing(DFM_RUN& run) {
    ProgressText("Looking for hole spacing violations in layer %d", run.currentLayer);
    const std::vector<DRILL_HOLE> holes = CollectDrillHoles(run.currentLayer);
    // Negative limits become 0, since the cast alone would wrap them into huge lengths.
    const auto length = [](std::int32_t value) {
        return static_cast<std::uint32_t>(std::max(value, 0));
    };
    const HOLE_SPACING_LIMITS limits{length(run.rules.holeSpacing),
                                     length(run.rules.holeSpacingLarge),
                                     length(run.rules.largeHoleDiameter)};
    for (const END_PTS& segment : FindHoleSpacingViolations(holes, limits)) {
        run.AddViolation(kDfmDrill, segment.start, segment.end, nullptr, "Hole spacing");
    }
}

} // namespace kv
