/*
 * Finds flashes and draws of almost no width that repeat or lie on others in one layer entry, and
 * re-files them into the work bank. Both searches collect the candidates first, then compare them
 * with the help of a quadtree, which offers neighbours by bounding box before the exact test. The
 * finds gather in one sorted list, which HandBackFoundElements uses to mark elements during a walk
 * over the entry. The entry stays unchanged until that walk, so the element references collected
 * at the start hold throughout.
 */
#include "edit/traces/zero_width_repeats.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_edges.hpp"
#include "board/elements/flash_pads.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/sorted_dbp_list.hpp"
#include "geometry/primitives/segment_helpers.hpp"
#include "geometry/search/quadtree.hpp"

#include <cstdlib>
#include <functional>
#include <vector>

namespace kv {

namespace {

// Apertures narrower than this both ways draw no width.
constexpr std::int32_t kZeroWidthLimit = 2;
// How far a covered draw's ends may lie off the covering draw.
constexpr std::uint32_t kCoverTolerance = 1;

bool IsZeroWidthRegion(const REGION* region) {
    if (!IsRegionDrawable(region)) {
        return false;
    }
    const SHAPE_EXTENT extent = GetShapeExtent(RegionShape(*region), true);
    // The larger side decides: an extent of 1 by 1 passes, 1 by 2 does not.
    return std::max(extent.width, extent.height) < kZeroWidthLimit;
}

// Draws are kept as edges, which carry both the geometry to compare and the element to report.
struct ZERO_WIDTH_ELEMENTS {
    std::vector<DBP> flashes;
    std::vector<EDGE> draws;
};

ZERO_WIDTH_ELEMENTS CollectZeroWidth(const LAYER_ENTRY& entry) {
    ZERO_WIDTH_ELEMENTS found;
    ForEachRegionFunctor(entry, [&](REGION* region) {
        const bool draw = region->kind == kStraight || region->kind == kArc;
        // Tested once per region, since all its records share the region's shape.
        if ((region->kind != kFlash && !draw) || !IsZeroWidthRegion(region)) {
            return;
        }
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            const DBP element{region, record};
            if (draw) {
                found.draws.push_back(MakeElementEdge(element));
            } else {
                found.flashes.push_back(element);
            }
        }
    });
    return found;
}

// The reach is a square, not a circle: an offset of (3,4) is within 4 although the points are 5
// apart. The subtraction is done in 64 bits, so coordinates far apart cannot overflow.
bool Within(lPOINT a, lPOINT b, std::uint32_t d) {
    return std::llabs(std::int64_t{a.x} - b.x) <= d && std::llabs(std::int64_t{a.y} - b.y) <= d;
}

// The box comes in by value, so the caller's own stays as it was.
lRECT BoxAround(lRECT box, std::uint32_t d) {
    box.InflateD(static_cast<double>(d));
    return box;
}

// Every flash not yet taken takes out of the search each later one within
// the distance; those are found.
void FindRepeatedFlashes(const std::vector<DBP>& flashes, std::uint32_t distance,
                         SORTED_DBP_LIST& found) {
    std::vector<lPOINT> points;
    lRECT box = kEmptyRect;
    for (const DBP& flash : flashes) {
        // The cast holds because CollectZeroWidth puts nothing but elements of flash regions into
        // this list.
        points.push_back(static_cast<const FLASH_RECORD*>(flash.element)->point);
        box.IncludePoint(points.back().x, points.back().y);
    }
    QT1P<std::size_t> tree;
    // The tree needs the box around all points before the first insert, hence the separate pass
    // above.
    tree.Reset(box, static_cast<std::int64_t>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        tree.InsertBoxed(i, lRECT::FromCorners({points[i], points[i]}));
    }
    std::vector<bool> taken(points.size(), false);
    // The first flash of a group stays, and one already taken takes no others. With distance 5 and
    // flashes at x = 0, 5 and 10 in that order, 0 takes 5, while 10 stays because it is too far
    // from 0.
    for (std::size_t p = 0; p < points.size(); ++p) {
        if (taken[p]) {
            continue;
        }
        // Marked before the visit, so the flash does not find itself.
        taken[p] = true;
        const lRECT around = BoxAround(lRECT::FromCorners({points[p], points[p]}), distance);
        VisitItemsInBox(tree.root.get(), around, [&](BBNODE<std::size_t>& node) {
            if (!taken[node.item] && Within(points[node.item], points[p], distance)) {
                taken[node.item] = true;
                found.Add(flashes[node.item]);
            }
            // False keeps the visit going, as one flash can have several repeats.
            return false;
        });
    }
}

using DrawMatch = std::function<bool(const lPOLY_EDGE& e, const lPOLY_EDGE& f)>;

// Each draw, in order, that matches another draw still in the search is
// found and leaves the search, so that of two identical draws one stays.
void FindMatchedDraws(const std::vector<EDGE>& draws, std::uint32_t reach, const DrawMatch& match,
                      SORTED_DBP_LIST& found) {
    lRECT box = kEmptyRect;
    for (const EDGE& draw : draws) {
        box.Include(draw.edge.BBox());
    }
    QT1P<std::size_t> tree;
    tree.Reset(box, static_cast<std::int64_t>(draws.size()));
    for (std::size_t i = 0; i < draws.size(); ++i) {
        tree.InsertBoxed(i, draws[i].edge.BBox());
    }
    std::vector<bool> gone(draws.size(), false);
    for (std::size_t e = 0; e < draws.size(); ++e) {
        // The visitor's true ends the visit at the first match and becomes the result.
        const bool matched =
            VisitItemsInBox(tree.root.get(), BoxAround(draws[e].edge.BBox(), reach),
                            [&](BBNODE<std::size_t>& node) {
                                // A draw already found no longer counts as a partner. Of identical
                                // draws A and B, A is found through B; B then sees A gone and
                                // stays, so here the last one remains.
                                return node.item != e && !gone[node.item] &&
                                       match(draws[e].edge, draws[node.item].edge);
                            });
        if (matched) {
            gone[e] = true;
            found.Add(draws[e].element);
        }
    }
}

bool RepeatsDraw(const lPOLY_EDGE& e, const lPOLY_EDGE& f, std::uint32_t d) {
    if (e.IsArc() != f.IsArc()) {
        return false;
    }
    if (e.IsArc()) {
        // Centre and radius must agree within the distance before the ends are compared.
        if (!Within(e.centre, f.centre, d) || std::llabs(std::int64_t{e.radius} - f.radius) > d) {
            return false;
        }
        // Two full circles need no test of their ends, since these may sit anywhere on the same
        // circle; a full circle never repeats a partial arc.
        if (e.IsFullCircle() || f.IsFullCircle()) {
            return e.IsFullCircle() && f.IsFullCircle();
        }
    }
    const lPOINT es = e.StartPoint();
    const lPOINT ee = e.EndPoint();
    const lPOINT fs = f.StartPoint();
    const lPOINT fe = f.EndPoint();
    const bool sameWay = Within(fs, es, d) && Within(fe, ee, d);
    // Arcs all run clockwise: one with the other's ends exchanged is the
    // rest of the circle, no repeat.
    return sameWay || (!e.IsArc() && Within(fs, ee, d) && Within(fe, es, d));
}

// A full circle lies only on a full circle, and an arc on another when its
// ends and its midpoint are within the other's sweep: the ends alone would
// also let an arc that runs the long way round count as covered.
bool LiesOnDraw(const lPOLY_EDGE& e, const lPOLY_EDGE& f) {
    if (e.IsArc() != f.IsArc()) {
        return false;
    }
    if (!e.IsArc()) {
        // A straight draw with both ends near the carrier runs near it all along, so two points
        // are enough.
        const END_PTS carrier = f.EndPoints();
        return IsPointNearSegment(carrier, e.StartPoint(), kCoverTolerance) &&
               IsPointNearSegment(carrier, e.EndPoint(), kCoverTolerance);
    }
    // Arcs get no tolerance here: centre and radius must be equal.
    if (!(e.centre == f.centre) || e.radius != f.radius) {
        return false;
    }
    if (f.IsFullCircle()) {
        return true;
    }
    if (e.IsFullCircle()) {
        return false;
    }
    const lPOINT mid = e.MidPoint();
    return f.SpansPoint(e.StartPoint().x, e.StartPoint().y) &&
           f.SpansPoint(e.EndPoint().x, e.EndPoint().y) && f.SpansPoint(mid.x, mid.y);
}

} // namespace

int HandBackFoundElements(LAYER_ENTRY& entry, SORTED_DBP_LIST& found) {
    // The sort has to come before the lookups with Contains, and it also gives the count returned.
    // With nothing found, the bank bytes are not touched.
    const int count = static_cast<int>(found.Sort());
    if (count == 0) {
        return 0;
    }
    const ElementAction mark = [&found]() {
        return found.Contains(Board().currentDbp) ? ACT_CHANGED : ACT_KEEP;
    };
    // All six kinds share one action, because the list can hold flashes, straight draws and arcs.
    const KIND_ACTION_TABLE table{mark, mark, mark, mark, mark, mark};
    const BankBytesScope banks;
    Board().sourceBank = static_cast<std::uint8_t>(entry.bank->number);
    // The walk moves marked elements into the work bank that belongs to the entry's bank. No
    // commit is made here.
    Board().insertBank = static_cast<std::uint8_t>(WorkBankOf(entry.bank->number));
    ProcessLayerEntryForAction(false, table, entry, false);
    return count;
}

int FindDuplicateZeroWidth(LAYER_ENTRY& entry, std::uint32_t distance) {
    const ZERO_WIDTH_ELEMENTS elements = CollectZeroWidth(entry);
    SORTED_DBP_LIST found;
    FindRepeatedFlashes(elements.flashes, distance, found);
    // The distance serves twice, as the reach of the tree search and as the tolerance of the
    // match.
    FindMatchedDraws(
        elements.draws, distance,
        [distance](const lPOLY_EDGE& e, const lPOLY_EDGE& f) {
            return RepeatsDraw(e, f, distance);
        },
        found);
    return HandBackFoundElements(entry, found);
}

int FindCoveredZeroWidth(LAYER_ENTRY& entry) {
    const ZERO_WIDTH_ELEMENTS elements = CollectZeroWidth(entry);
    SORTED_DBP_LIST found;
    // With distance 0 a flash must sit on exactly the same point as an earlier one.
    FindRepeatedFlashes(elements.flashes, 0, found);
    FindMatchedDraws(elements.draws, kCoverTolerance, LiesOnDraw, found);
    return HandBackFoundElements(entry, found);
}

} // namespace kv
