/*
 * Turns stored draws, arcs and flashes into geometry for other code: loose edges, a search tree of
 * flash points, and a polygon for the board's edge. BoardOutlinePolygon copies a ready-made region
 * where the layer holds exactly one; otherwise it walks the board-outline layers, gathers their
 * edges in one OUTLINE_SEGMENTS and chains them into closed loops. The collectors take more than
 * their arguments: they add StepCopyOffset, and the flash collector reads the current element from
 * the board. They therefore give the right place only for the copy that the running walk has set
 * up.
 */
#include "board/outlines/board_outline.hpp"

#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/guarded_visits.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/arcs/arc_split.hpp"
#include "geometry/polygon/edge_chaining.hpp"
#include "geometry/polygon/medial_axis.hpp"
#include "geometry/records/poly_group.hpp"

#include <cmath>
#include <numbers>

namespace kv {

namespace {

// Draws of an outline layer whose ends lie this close are taken as joined.
constexpr double kOutlineGapMils = 3.0;
// The largest inscribed circle of a board covers at least this share of its
// area; a long thin loop (a slot, a routed channel) covers less.
constexpr double kMinimumCompactness = 0.05;

// The test against kNoDCode comes first so that the table is not asked for a record that a region
// without a D-code does not have.
bool HasOutlineDCode(const REGION& region) {
    return region.dcode != kNoDCode &&
           BoardDCodes().Record(region.dcode).shape.kind == kShapePolygon;
}

// The cast is unchecked, so the region must be of kind kStraight. A draw from (0,0) to (10,0) in a
// copy at offset (100,0) gives the edge (100,0) to (110,0).
void AddStraightEdges(const REGION& region, CListE<lPOLY_EDGE>& edges) {
    for (const ELEMENT_RECORD* r = region.records; r != nullptr; r = r->next) {
        const END_PTS& s = static_cast<const STRAIGHT_RECORD*>(r)->segment;
        edges.AddTail(
            lPOLY_EDGE(lARC{s.start + StepCopyOffset, s.end + StepCopyOffset, ORIGIN, 0, 0}, 0));
    }
}

void AddArcEdges(const REGION& region, CListE<lPOLY_EDGE>& edges) {
    for (const ELEMENT_RECORD* r = region.records; r != nullptr; r = r->next) {
        ArcPieceList pieces;
        SplitArcAtQuadrants(static_cast<const ARC_RECORD*>(r)->arc, pieces);
        // Each piece is taken by value, so shifting its centre leaves the split list as it was.
        for (lARC piece : pieces.pieces) {
            piece.centre = piece.centre + StepCopyOffset;
            edges.AddTail(lPOLY_EDGE(piece, EF_ARC | EF_NORMALIZED));
        }
    }
}

// Odd sub-layer numbers count as paint: 3 & 1 is 1 and passes, 2 & 1 is 0 and does not. A region
// without a sub-layer is turned down.
bool IsPaintSublayerFlash(const REGION* region) {
    const SUBLAYER* sublayer = FindRegionSublayer(region);
    return region->kind == kFlash && sublayer != nullptr && (sublayer->number & 1) != 0;
}

// The first region REGION of the layer that holds a record, bank 0 first.
const REGION* FirstRegionOfLayer(int layer) {
    const REGION* found = nullptr;
    const SET_OF_SMALL_INTS set = LayerSetFromNumbers({layer});
    for (std::uint32_t bank = kUnselectedBank; bank <= kSelectedBank && found == nullptr; ++bank) {
        AnyRegionInBankLayers(bank, set, [&found](REGION* region) {
            // Regions without records are passed over because the caller reads the first record
            // without testing it for null.
            if (region->kind == kRegionKind && region->records != nullptr) {
                found = region;
            }
            return found != nullptr;
        });
    }
    return found;
}

// The closed polygon of largest area that the edges make, when it is compact
// enough to be a board.
std::unique_ptr<lPOLY> OutlineFromSegments(const CListE<lPOLY_EDGE>& edges) {
    POLY_LIST chained;
    // The gap is converted from mils to board units; at 100 units per mil, for instance, the
    // tolerance would be 300.
    const auto tolerance = static_cast<std::uint32_t>(RoundToInt(kOutlineGapMils * UnitsPerMil()));
    ChainEdgesToPolygons(chained, edges, tolerance, false, true);
    const lPOLY* largest = nullptr;
    double largestArea = 0.0;
    for (const lPOLY& poly : chained) {
        // The sign of the area depends on the direction of the loop, so sizes are compared without
        // it.
        const double area = std::fabs(poly.SignedArea());
        if (largest == nullptr || area > largestArea) {
            largest = &poly;
            largestArea = area;
        }
    }
    // The first polygon is accepted above whatever its area, so a flat one can still be the
    // largest here. Rejecting it also keeps the division below from dividing by zero.
    if (largest == nullptr || largestArea <= 0.0) {
        return nullptr;
    }
    const INSCRIBED_CIRCLE circle = InscribedCircleOfPolygon(*largest);
    // A square of side 10 has a circle of radius 5 and scores 78.5 / 100, about 0.79, and passes.
    // A strip of 100 by 2 has radius 1 and scores 3.14 / 200, about 0.016, and fails.
    const double compactness = std::numbers::pi * circle.radius * circle.radius / largestArea;
    return compactness >= kMinimumCompactness ? std::make_unique<lPOLY>(*largest) : nullptr;
}

} // namespace

bool CollectOutlineSegments(const REGION* region, OUTLINE_SEGMENTS& segments) {
    if (segments.outlineDCodeOnly && !HasOutlineDCode(*region)) {
        return true;
    }
    if (region->kind == kStraight) {
        AddStraightEdges(*region, segments.edges);
    } else if (region->kind == kArc) {
        AddArcEdges(*region, segments.edges);
    }
    return true;
}

bool CollectOutlineSegmentsOfLayer(int layer, OUTLINE_SEGMENTS& segments) {
    const auto collect = [&segments](REGION* region) {
        return CollectOutlineSegments(region, segments);
    };
    for (std::uint32_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
        const LAYER_ENTRY& entry =
            Board().banks[bank].entries[static_cast<std::size_t>(layer & 0xFF)];
        // The first failed walk ends the collection, and edges gathered up to then stay in the
        // segments, so a caller must not use them after false.
        if (!VisitRegionGuarded(entry, false, true, collect)) {
            return false;
        }
    }
    return true;
}

void CollectFlashPoint(std::vector<lPOINT>& points) {
    const DBP& current = Board().currentDbp;
    // The cast needs the current element to be a flash; BuildFlashPointTree ensures that with its
    // region filter.
    points.push_back(static_cast<const FLASH_RECORD*>(current.element)->point + StepCopyOffset);
}

QT1P<lPOINT> BuildFlashPointTree(const SET_OF_SMALL_INTS& layers) {
    std::vector<lPOINT> points;
    VisitRegionsInLayers(
        layers, IsPaintSublayerFlash,
        [&points] {
            CollectFlashPoint(points);
            return true;
        },
        true);
    QT1P<lPOINT> tree;
    FromPointList(tree, points);
    return tree;
}

std::unique_ptr<lPOLY> BoardOutlinePolygon(const SET_OF_SMALL_INTS& layers) {
    const int layer = layers.First();
    if (layer < 0) {
        return nullptr;
    }
    // Two or more regions on the layer leave the choice open, so the draws decide then.
    if (GetLayerKindCounts(layer, false)[kRegionKind] == 1) {
        const REGION* region = FirstRegionOfLayer(layer);
        const lPOLY* outline = region != nullptr
                                   ? static_cast<const REGION_RECORD*>(region->records)->group.polys
                                   : nullptr;
        // A single region that is not found, or has no polygon, gives null here; the draws are not
        // tried as a second choice.
        return outline != nullptr ? std::make_unique<lPOLY>(*outline) : nullptr;
    }
    OUTLINE_SEGMENTS segments;
    // The draws come from the layers of the board-outline type, whatever set was passed in. The
    // D-code restriction stays off, so draws of any D-code count.
    const bool collected =
        LayerSetOfTypes({kBoardOutlineLayerType}).AllOf([&segments](int outlineLayer) {
            return CollectOutlineSegmentsOfLayer(outlineLayer, segments);
        });
    if (!collected || segments.edges.count == 0) {
        return nullptr;
    }
    return OutlineFromSegments(segments.edges);
}

} // namespace kv
