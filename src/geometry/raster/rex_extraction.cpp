/*
 * Traces a one-bit raster into a tree with a single root, then converts that tree into polygon
 * groups. rex_extract_polygons does the first stage alone, while ExtractRasterGroups runs both and
 * drops the tree. A result other than kDone leaves the tree null.
 */
#include "geometry/raster/rex_extraction.hpp"

#include "geometry/raster/raster_trace.hpp"

namespace kv {

namespace {

REX_CONTOUR ContourOf(const lPOLY& poly) {
    REX_CONTOUR contour;
    poly.ForEachVertex([&contour](lPOINT point) { contour.push_back(point); });
    return contour;
}

bool Consistent(const REX_RASTER& raster) {
    // The signs are tested first because a negative count cast to size_t would turn huge. The byte
    // count must match exactly: 33 bits take two words, so 10 rows need 80 bytes, and 84 are
    // refused like 76.
    return raster.rowBits > 0 && raster.rows > 0 && raster.pixelSize > 0 &&
           raster.bits.size() ==
               PACKED_RASTER::RowBytes(raster.rowBits) * static_cast<std::size_t>(raster.rows);
}

} // namespace

RexStatus rex_extract_polygons(const REX_RASTER& raster, RexTreePtr& tree,
                               const std::function<bool()>& cancel) {
    tree.reset();
    if (!Consistent(raster)) {
        return RexStatus::kBadRaster;
    }
    if (cancel && cancel()) {
        return RexStatus::kCancelled;
    }
    const GroupListPtr areas =
        TraceRasterAreas({raster.bits, raster.rowBits, raster.rows}, raster.pixelSize);
    if (cancel && cancel()) {
        return RexStatus::kCancelled;
    }
    auto root = std::make_unique<REX_TREE_NODE>();
    for (const lPOLYGROUP* group = areas.get(); group != nullptr; group = group->next) {
        REX_POLY_ITEM& item = root->items.emplace_back();
        // The first polygon of a group is its outline and the rest are its holes, so an item built
        // here has exactly one outline.
        item.outlines.push_back(ContourOf(*group->polys));
        for (const lPOLY* hole = group->polys->next; hole != nullptr; hole = hole->next) {
            item.holes.push_back(ContourOf(*hole));
        }
    }
    tree = std::move(root);
    return RexStatus::kDone;
}

void rex_release_poly_tree(RexTreePtr& tree) {
    tree.reset();
}

REX_RASTER MakeRexParams(const PACKED_RASTER& raster, double pixelSize) {
    return {raster.bits, raster.width, raster.height, pixelSize};
}

RexStatus ExtractRasterGroups(const REX_RASTER& raster, GroupListPtr& out,
                              const std::function<bool()>& cancel) {
    RexTreePtr tree;
    const RexStatus status = rex_extract_polygons(raster, tree, cancel);
    if (status == RexStatus::kDone) {
        // The sink prepends, so groups already in out end up behind the new ones. Any other status
        // leaves out untouched.
        RexTreeToGroups(tree.get(), [&out](GroupListPtr group) {
            group->next = out.release();
            out = std::move(group);
        });
    }
    rex_release_poly_tree(tree);
    return status;
}

} // namespace kv
