/*
 * Builds the outline sets that the DFM rules measure: layer copper, BOL outlines and drill holes.
 * All of them go through DfmOutlineOptions, so one run treats frame, visibility and negative
 * margin alike for each set. LayerNeedsOutlines tells from the rule switches whether a layer's
 * outlines are wanted at all. Drill hole sets also carry a mark on non-plated holes, found by
 * looking up each tool hit in the finished outlines.
 */
#include "checks/run/dfm_outlines.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "checks/run/dfm_run.hpp"

namespace kv {

OUTLINE_SET_OPTIONS DfmOutlineOptions(const DFM_RUN& run) {
    OUTLINE_SET_OPTIONS options;
    options.clipToFrame = run.rules.insideFrame;
    if (options.clipToFrame) {
        options.frame = BoardViewService().FrameRect();
    }
    options.onlyVisible = true;
    options.negativeMargin = run.outlineMargin;
    options.includeText = true;
    return options;
}

namespace {

// Holes are flashes and slots; their groups name the tool's D-code.
bool HasNonPlatedTool(const REGION& region) {
    const bool drawn = region.kind == kFlash || region.kind == kStraight || region.kind == kArc;
    if (!drawn || region.dcode >= kMaxDCodes || !Board().dcodes) {
        return false;
    }
    return IsToolShapeType1(Board().dcodes->Record(region.dcode).shape);
}

// Marks the outline of the hole under each anchor of a non-plated tool.
void MarkNonPlatedHoles(GRP_QT& holes, int drillLayer) {
    // Needs the tree of the hole set to be built, as each anchor is searched from its root. The
    // mark goes on the first polygon of the group only.
    SET_OF_SMALL_INTS layer;
    layer.Set(drillLayer, true);
    ForEachRegionInBankLayers(kUnselectedBank, layer, [&](REGION* region) {
        if (!HasNonPlatedTool(*region)) {
            return;
        }
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            const lPOINT anchor = GetElementAnchor(DBP{region, record});
            if (GRP_QT_ENTRY* hole = FindGroupContainingPoint(holes.Root(), anchor.x, anchor.y);
                hole != nullptr && hole->Group()->polys != nullptr) {
                hole->Group()->polys->flags |= kNonPlatedHoleMark;
            }
        }
    });
}

bool RulesOtherThanDrillNeedOutlines(const DFM_RULES& r) {
    // Spacing counts only with one of its parts on; the spacing switch alone asks for no outlines.
    const bool spacing =
        r.spacingOn && (r.betweenAreas || r.withinArea || r.openTraps || r.closedTraps);
    return r.scriptMode || spacing || r.widthOn || r.thermalOn || r.tombstoneOn;
}

// The drill rules compare holes with copper layers only.
bool DrillNeedsCopperOutlines(const DFM_RULES& r) {
    return r.drillOn && (r.annularRing || r.clearance || r.nonplatedClearance);
}

} // namespace

bool LayerNeedsOutlines(const DFM_RULES& r, int layer) {
    if (RulesOtherThanDrillNeedOutlines(r)) {
        return true;
    }
    return DrillNeedsCopperOutlines(r) && IsCopperLayerType(LayerDesc(layer).cfg.type);
}

void AddDrillHoleSet(DFM_RUN& run, int drillLayer) {
    // The reference is to the set itself, not to the vector's slot, so it stays valid when more
    // sets are added.
    GRP_QT& holes = *run.drillHoleSets.emplace_back(
        std::make_unique<GRP_QT>(static_cast<std::uint32_t>(drillLayer), true));
    AddLayerOutlinesToSet(holes, DfmOutlineOptions(run));
    // The set changes form three times: flattened so the groups can be walked as a list, built
    // into a tree for the point search, and flattened again for its later users.
    holes.FlattenTree();
    for (lPOLYGROUP* group = holes.Groups(); group != nullptr; group = group->next) {
        if (group->polys != nullptr) {
            // The flag is cleared on each outline first, so that afterwards it can only come from
            // a non-plated tool.
            group->polys->flags &= ~kNonPlatedHoleMark;
        }
    }
    holes.BuildTree();
    MarkNonPlatedHoles(holes, drillLayer);
    holes.FlattenTree();
}

void BuildBolOutlines(DFM_RUN& run, int bolLayer) {
    run.bolOutlines = std::make_unique<GRP_QT>(static_cast<std::uint32_t>(bolLayer), true);
    AddLayerOutlinesToSet(*run.bolOutlines, DfmOutlineOptions(run));
}

std::unique_ptr<GRP_QT> RunLayerOutlines(const DFM_RUN& run, int layer) {
    auto set = std::make_unique<GRP_QT>(static_cast<std::uint32_t>(layer), true);
    AddLayerOutlinesToSet(*set, DfmOutlineOptions(run));
    return set;
}

void BuildLayerOutlines(DFM_RUN& run, int layer) {
    // The new set is complete before the assignment deletes the old one.
    run.layerOutlines = RunLayerOutlines(run, layer);
}

} // namespace kv
