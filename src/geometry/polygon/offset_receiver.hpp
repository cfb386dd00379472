#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"

#include <cstdint>
#include <list>

namespace kv {

class VORONOI_KIT;
struct lPOLY_EDGE;
struct lPOLY_EDGE_LIST;

// The receiver of the offset walk: one closed curve at a time, its pieces in
// order, in board units.
class iOFFSETS_TO_POLYGONS {
public:
    virtual void Reset() = 0;
    virtual void EndCurve() = 0;
    virtual void AddSegment(double x1, double y1, double x2, double y2) = 0;
    virtual void AddArc(double x1, double y1, double x2, double y2, double cx, double cy,
                        bool counterClockwise) = 0;

protected:
    ~iOFFSETS_TO_POLYGONS() = default;
};

// One piece of the current curve: direction 0 straight, +1 counter-clockwise
// arc, -1 clockwise arc about the centre.
struct OFFSET_PIECE {
    lPOINT start;
    lPOINT end;
    lPOINT centre;
    std::int32_t direction;
};

using OFFSET_PIECES = std::list<OFFSET_PIECE>;

// What one general offset collects: its finished polygons and |h|.
struct OFFSET_CONTEXT {
    GroupListPtr results;
    std::int32_t magnitude = 0;
};

// Traced curves are offset boundaries as they are; raw curves cross
// themselves and stand for the area they wind around positively.
enum class OFFSET_CURVES : std::int32_t { Traced = 0, Raw = 1 };

// Turns each walked curve into polygons, each pushed as its own group onto
// the front of the context's results.
class OFFSETS_TO_POLYGONS final : public iOFFSETS_TO_POLYGONS {
public:
    OFFSETS_TO_POLYGONS(OFFSET_CONTEXT& context, bool sharp,
                        OFFSET_CURVES curves = OFFSET_CURVES::Traced)
        : sharpCorners(sharp), context_(context), curves_(curves) {}

    void Reset() override;
    void EndCurve() override;
    void AddSegment(double x1, double y1, double x2, double y2) override;
    void AddArc(double x1, double y1, double x2, double y2, double cx, double cy,
                bool counterClockwise) override;
    void AppendPiece(const OFFSET_PIECE& piece);

    OFFSET_PIECES pieces;
    bool sharpCorners;

private:
    OFFSET_CONTEXT& context_;
    OFFSET_CURVES curves_;
};

// Rounded corners between two straight pieces that meet at 85 degrees or more
// become mitre points within 6 x magnitude of the arc's centre; true when one
// did.
bool SharpenOffsetCorners(OFFSET_PIECES& pieces, std::int32_t magnitude);

// Straight joints of 5 units or less beside an arc become part of the arc that
// follows them, or else of the one before.
void MergeShortJointsIntoArcs(lPOLY_EDGE_LIST& list);

// The arc edge's centre refitted to its ends, in doubles.
DPOINT ArcCentreD(const lPOLY_EDGE& arc);

// Every edge of a closed polygon to the kit; straight joints of 5 units or
// less beside an arc are merged into it.
void StoreEdgesInVroni(VORONOI_KIT& kit, const lPOLY& poly);

} // namespace kv
