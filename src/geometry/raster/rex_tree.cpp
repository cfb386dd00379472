/*
 * Converts a tree of raster contours into polygon groups, either nested with their holes or as a
 * flat list. Contours first pass through ContourToPolygon, which drops those that enclose no area.
 * RexTreeToGroups then works item by item: the outline makes the group, holes are added to it, and
 * islands found inside holes become groups of their own before the sink gets them.
 * RexTreeToGroupList skips the nesting and the list normalisation.
 */
#include "geometry/raster/rex_tree.hpp"

#include "foundation/numbers/units.hpp"
#include "geometry/polygon/list_union.hpp"

#include <algorithm>
#include <utility>

namespace kv {

namespace {

// A hundredth of a mil, the tolerance every converted list is normalised to.
NORMALIZE_OPTIONS ConvertedListOptions() {
    // The floor of 1 keeps the tolerance above zero when the conversion comes out as 0 database
    // units.
    return {.clean = false,
            .test = SELF_INTERSECTION_TEST::Tolerant,
            .repair = false,
            .distance = std::max(1, MilsToDbUnits(0.01))};
}

// Pops the head group of the list, as a list of its own.
GroupListPtr PopHead(GroupListPtr& list) {
    GroupListPtr head(list.release());
    list.reset(head->next);
    head->next = nullptr;
    return head;
}

void PushHead(GroupListPtr& list, GroupListPtr group) {
    group->next = list.release();
    list = std::move(group);
}

} // namespace

PolyChainPtr ContourToPolygon(const REX_CONTOUR& contour) {
    if (contour.size() < 3) {
        return nullptr;
    }
    PolyChainPtr poly(new lPOLY(contour.data(), static_cast<std::int32_t>(contour.size())));
    poly->RecomputeBBox();
    poly->Normalize(4, 3);
    if (lPOLY::IsDegenerate(poly.get())) {
        return nullptr;
    }
    return poly;
}

void ContoursToGroups(const std::vector<REX_CONTOUR>& contours, GroupListPtr& out,
                      GroupListPtr* islands) {
    for (const REX_CONTOUR& contour : contours) {
        PolyChainPtr poly = ContourToPolygon(contour);
        if (!poly) {
            continue;
        }
        GroupListPtr normalised(NewPolyGroup(poly.release()));
        NormalizePolyGroupList(normalised, ConvertedListOptions());
        if (islands == nullptr) {
            // This replaces the list, so a later contour takes the place of an earlier one. Items
            // from rex_extract_polygons carry a single outline.
            out = std::move(normalised);
            continue;
        }
        while (normalised && out) {
            GroupListPtr group = PopHead(normalised);
            while (lPOLY* island = group->PopHole()) {
                PushHead(*islands, GroupListPtr(NewPolyGroup(island)));
            }
            // The exchange leaves the group without the polygon, so that it no longer holds what
            // out has been given.
            out->AddHole(std::exchange(group->polys, nullptr));
        }
    }
}

int RexTreeToGroups(const REX_TREE_NODE* node, const RexGroupSink& sink) {
    if (node == nullptr) {
        return 0;
    }
    int count = 0;
    for (const REX_POLY_ITEM& item : node->items) {
        GroupListPtr out;
        ContoursToGroups(item.outlines, out, nullptr);
        if (!out) {
            continue;
        }
        GroupListPtr islands;
        ContoursToGroups(item.holes, out, &islands);
        // The item's own group goes behind its islands and both are normalised as one list, so one
        // item can yield several groups.
        AppendPolyGroupList(islands, std::move(out));
        NormalizePolyGroupList(islands, ConvertedListOptions());
        while (islands) {
            // PopHead clears next, so the sink receives a single group that it may relink.
            sink(PopHead(islands));
            ++count;
        }
    }
    for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
        count += RexTreeToGroups(child->get(), sink);
    }
    return count;
}

void RexTreeToGroupList(const REX_TREE_NODE* node, GroupListPtr& out) {
    if (node == nullptr) {
        return;
    }
    for (const REX_POLY_ITEM& item : node->items) {
        for (const auto* contours : {&item.outlines, &item.holes}) {
            for (const REX_CONTOUR& contour : *contours) {
                if (PolyChainPtr poly = ContourToPolygon(contour)) {
                    // Prepending reverses the order: an outline followed by its hole leaves the
                    // hole in front.
                    PushHead(out, GroupListPtr(NewPolyGroup(poly.release())));
                }
            }
        }
    }
    for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
        RexTreeToGroupList(child->get(), out);
    }
}

} // namespace kv
