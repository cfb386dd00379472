/*
 * Converts a shape's primitive list into polygon groups. Consecutive primitives of the same
 * polarity are gathered into one level, and the levels are combined in list order, so scratch only
 * affects what was painted before it. LevelGroup supplies the cleaned area of a single primitive,
 * and the functions below use it directly where they can avoid combining levels.
 */
#include "board/dcodes/shape_polygons.hpp"

#include "board/dcodes/shape_primitives.hpp"
#include "geometry/polygon/edge_cleanup.hpp"
#include "geometry/polygon/level_list.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "geometry/records/poly_lists.hpp"

#include <optional>

namespace kv {

namespace {

// Shape outlines lose edges shorter than this, and joins as nearly straight.
constexpr std::uint32_t kShapeCleanTolerance = 10;

// A primitive's area as the levels take it; null when it vanishes.
GroupListPtr LevelGroup(std::span<const std::uint8_t> primitive) {
    GroupListPtr group = PrimitiveToPolyGroup(primitive);
    if (group) {
        group->tag = kNoGroupTag;
        // Cleaned before the degenerate test, so a primitive that collapses during cleaning counts
        // as vanished too.
        CleanPolyGroupEdges(*group, 1, kShapeCleanTolerance);
    }
    return lPOLYGROUP::IsDegenerate(group.get()) ? nullptr : std::move(group);
}

GroupListPtr CombineLevels(LEVEL_LIST& levels) {
    levels.NormalizeLevels();
    GRP_QT out(0U, true);
    levels.Combine(out);
    // The released groups are owned by the returned pointer from here on.
    return GroupListPtr(out.ReleaseGroups());
}

// Runs of one polarity become levels; stops after the first run when only
// the leading run is wanted.
GroupListPtr CombinePrimitiveRuns(PRIMITIVE_VIEW view, bool leadingOnly) {
    const OperationScope scope(nullptr, 1);
    LEVEL_LIST levels;
    GroupListPtr pending;
    std::optional<std::uint8_t> previous;
    ForEachPrimitive(view, [&](std::span<const std::uint8_t> p) {
        // Gaps are passed over without touching previous, so a gap between two paint primitives
        // does not split their run.
        if (p[1] == kPrimGap) {
            return true;
        }
        // A change of polarity closes the run: paint, paint, scratch, paint becomes three levels,
        // the first holding two primitives.
        if (previous && *previous != p[0]) {
            if (leadingOnly) {
                return false;
            }
            levels.PushLevel(pending, *previous == kPrimPaint);
        }
        previous = p[0];
        LinkChainInFront(pending, LevelGroup(p));
        return true;
    });
    if (previous) {
        // The last run has no polarity change after it and is pushed here. A leading scratch run
        // is pushed as paint, because its own area is wanted and not what it would remove.
        levels.PushLevel(pending, leadingOnly || *previous == kPrimPaint);
    }
    return CombineLevels(levels);
}

} // namespace

void ShapeToPolyGroups(GroupListPtr& out, const DC_SHAPE& shape, bool rotate) {
    out.reset();
    const SHAPE_PRIMITIVES primitives = GetShapeAsPrimitives(shape);
    if (primitives.list == nullptr || primitives.list->primitiveCount == 0) {
        return;
    }
    const PRIMITIVE_VIEW view = ViewOf(*primitives.list);
    const std::uint32_t firstSize = PrimitiveSize(view.bytes);
    // A single painted primitive needs no combining. A lone scratch one must go through the
    // levels, as taken directly it would come out as area.
    if (view.count == 1 && firstSize != 0 && view.bytes[0] != kPrimScratch) {
        out = LevelGroup(view.bytes.first(firstSize));
    } else {
        out = CombinePrimitiveRuns(view, false);
    }
    // Turned after combining, so only the finished result is rotated, once.
    if (rotate && shape.rotation != 0) {
        RotatePolyGroupList(out.get(), shape.rotation, true);
    }
}

bool ShapeCoversArea(const DC_SHAPE& shape) {
    const SHAPE_PRIMITIVES primitives = GetShapeAsPrimitives(shape);
    if (primitives.list == nullptr || primitives.list->primitiveCount == 0) {
        return false;
    }
    const PRIMITIVE_VIEW view = ViewOf(*primitives.list);
    const bool paintOnly = ForEachPrimitive(view, [](std::span<const std::uint8_t> p) {
        return p[1] == kPrimGap || p[0] == kPrimPaint;
    });
    // Scratch may remove everything that was painted, so only the full combination can tell.
    if (!paintOnly) {
        GroupListPtr groups;
        ShapeToPolyGroups(groups, shape, false);
        return groups != nullptr;
    }
    // The walk stops at the first primitive with area, which makes ForEachPrimitive return false
    // and the result true; a list of gaps and vanished primitives runs to its end and gives false.
    return !ForEachPrimitive(view, [](std::span<const std::uint8_t> p) {
        return p[1] == kPrimGap || LevelGroup(p) == nullptr;
    });
}

bool LeadingPolarityOutline(GroupListPtr& out, const DC_SHAPE& shape) {
    out.reset();
    const SHAPE_PRIMITIVES primitives = GetShapeAsPrimitives(shape);
    // The count is tested first, so the polarity byte is read only from a list that has
    // primitives.
    if (primitives.list == nullptr || primitives.list->primitiveCount == 0 ||
        primitives.list->primitives[0] != kPrimScratch) {
        return false;
    }
    out = CombinePrimitiveRuns(ViewOf(*primitives.list), true);
    return !IsPolyGroupListEmpty(out.get());
}

SHAPE_PRIMITIVES GetShapePrimitivesRotated(const DC_SHAPE& shape) {
    if (shape.rotation == 0) {
        return GetShapeAsPrimitives(shape);
    }
    GroupListPtr groups;
    ShapeToPolyGroups(groups, shape, true);
    SHAPE_PRIMITIVES out;
    out.built = std::make_unique<CUSTOM_SHAPE_DATA>();
    for (const lPOLYGROUP* g = groups.get(); g != nullptr; g = g->next) {
        const std::vector<std::uint8_t> list = PolyListPrimitive(*g);
        out.built->primitives.insert(out.built->primitives.end(), list.begin(), list.end());
        // Each group adds one polygon list, so the count has to grow along with the bytes. With no
        // groups the list is not null but has a count of 0.
        ++out.built->primitiveCount;
    }
    out.built->summary = kSummaryPaintOnly;
    // Points into the block that out.built owns, so it is valid only as long as that block lives.
    out.list = out.built.get();
    return out;
}

} // namespace kv
