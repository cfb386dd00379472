/*
 * Writes into the net word of each paint element the tag of the copper group it lies on.
 * StampGroupWords walks the regions, builds the shape of each D-code in the shared shape cache and
 * has every record probed against the set. Single points are tried first, and outlines are
 * compared only when no point hits. The cache is rebuilt for each region that has a D-code, and
 * its polygons are released once the walk is over.
 */
#include "netlist/extract/group_stamping.hpp"

#include "board/dcodes/shape_poly_cache.hpp"
#include "board/elements/element_descriptor.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/element_record_outlines.hpp"
#include "board/elements/flash_pads.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/dbp_visitors.hpp"
#include "board/walks/region_visitors.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/polygon_set.hpp"

namespace kv {

namespace {

constexpr INTERACTION_RESULT kApart = 0;

GRP_QT_ENTRY* GroupAt(GRP_QT& set, lPOINT at) {
    return FindGroupContainingPoint(set.Root(), at.x, at.y);
}

// The first of the outline's groups that lies on a group of the set.
GRP_QT_ENTRY* FindGroupForOutlines(GRP_QT& set, const GroupListPtr& outlines) {
    for (lPOLYGROUP* group = outlines.get(); group != nullptr; group = group->next) {
        if (GRP_QT_ENTRY* found = FindGroupForOutline(set, *group)) {
            return found;
        }
    }
    return nullptr;
}

// The element's probes in their order: points, then its outline.
GRP_QT_ENTRY* FindGroupOfElement(GRP_QT& set, const REGION& region, ELEMENT_RECORD& record,
                                 lPOINT shapeInside) {
    ELEMENT_REC rec;
    LoadElementRecord(DBP{const_cast<REGION*>(&region), &record}, rec, false);
    const lPOINT offset = rec.blockOffset;
    GRP_QT_ENTRY* found = nullptr;
    switch (region.kind) {
    case kFlash:
        // The centre of a flash can lie in a hole of its shape, as with a ring, so the probe is
        // moved to a point known to be inside the shape.
        found = GroupAt(set, rec.point + offset + shapeInside);
        break;
    case kStraight:
        found = GroupAt(set, rec.segment.start + offset);
        found = found != nullptr ? found : GroupAt(set, rec.segment.end + offset);
        break;
    case kArc:
        // Arc ends are held relative to the centre, which is why it is added to both.
        found = GroupAt(set, rec.arc.centre + rec.arc.end + offset);
        found = found != nullptr ? found : GroupAt(set, rec.arc.centre + rec.arc.start + offset);
        break;
    // Other kinds have no point probe and go straight to their outline.
    default:
        break;
    }
    return found != nullptr ? found : FindGroupForOutlines(set, ElementRecordOutline(rec));
}

bool IsPaintRegion(const REGION& region) {
    return (GetRegionPosition(&region).sublayer & 1) != 0;
}

} // namespace

GRP_QT_ENTRY* FindGroupForOutline(GRP_QT& set, lPOLYGROUP& group) {
    const lPOLY* outline = group.polys;
    // This test has to precede the vertex reads below.
    if (lPOLY::IsDegenerate(outline)) {
        return nullptr;
    }
    if (GRP_QT_ENTRY* found = GroupAt(set, outline->PointOf(0))) {
        return found;
    }
    if (GRP_QT_ENTRY* found = GroupAt(set, outline->PointOf(outline->NextVertex(0)))) {
        return found;
    }
    GRP_QT_ENTRY probe(&group, 1);
    const lPOINT centre = probe.box.Centre();
    // The box centre of an L-shaped or holed polygon can lie outside it, where a hit would name
    // copper that the polygon does not touch.
    if (probe.trees.ContainsPoint(centre.x, centre.y)) {
        if (GRP_QT_ENTRY* found = GroupAt(set, centre)) {
            return found;
        }
    }
    // Reached when no probed point hits, for instance when only edges cross. The entry's trees are
    // ensured first because the classification reads them.
    return set.FindInteracting(&group, [](GRP_QT_ENTRY& entry) {
        entry.trees.Ensure(1);
        return ClassifyPolyGroupPair(&entry.trees, &CurrentProbe()->trees) != kApart;
    });
}

void StampGroupWords(GRP_QT& set, const SET_OF_SMALL_INTS& layers) {
    int count = 0;
    VisitLayerSetRegions(layers, false, true, true, [&](REGION* region) {
        if (region->kind > kRegionKind || !IsPaintRegion(*region) ||
            !CanElementBePolygon(*region)) {
            // Returning true goes on to the next region; only this one is skipped.
            return true;
        }
        // Stays at zero for regions of kRegionKind, which have no D-code shape to build.
        lPOINT shapeInside{0, 0};
        if (region->kind != kRegionKind) {
            // A D-code without area draws nothing, so its elements lie on no
            // copper.
            if (!BuildShapePolyCache(RegionShape(*region))) {
                return true;
            }
            shapeInside = ShapePolyCache().insidePoint;
        }
        ForEachRecordData(region, [&](ELEMENT_RECORD& record) {
            // Progress is shown for the records numbered 0, 8, 16 and so on; count has already
            // been raised by then, hence the minus 1.
            if (count++ % 8 == 0) {
                ShowProgressCount(count - 1);
            }
            std::int32_t* word = GetRecordNetWord(region->kind, &record);
            if (word == nullptr) {
                return;
            }
            // Without a hit the word is not written, so callers that need a blank start must clear
            // the words beforehand.
            if (const GRP_QT_ENTRY* found = FindGroupOfElement(set, *region, record, shapeInside)) {
                *word = found->Group()->tag;
            }
        });
        return true;
    });
    ShapePolyCache().polys.reset();
}

} // namespace kv
