#pragma once

// The inside of VORONOI_KIT, shared by its files (voronoi_adapter.cpp,
// voronoi_offsets.cpp, voronoi_medial_axis.cpp); no caller includes it.

#include "geometry/polygon/voronoi_adapter.hpp"
#include "geometry/primitives/point.hpp"

#include <boost/polygon/segment_data.hpp>
#include <boost/polygon/voronoi.hpp>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace kv {

// Kit-frame coordinates are integers in this range: Boost's exact predicates
// need int32 input, and the margin keeps sums and differences in range.
inline constexpr double kKitHalfRange = 536870912.0; // 2^29

using KIT_SEGMENT = boost::polygon::segment_data<std::int32_t>;
using KIT_DIAGRAM = boost::polygon::voronoi_diagram<double>;
using KIT_EDGE = KIT_DIAGRAM::edge_type;
using KIT_CELL = KIT_DIAGRAM::cell_type;
using KIT_VERTEX = KIT_DIAGRAM::vertex_type;

// An input arc as stored, in board units.
struct KIT_ARC {
    DPOINT centre;
    double radius;
    int direction; // +1 counter-clockwise, -1 clockwise
};

// One stored straight piece in board units: an input segment, or one chord
// of an input arc.
struct KIT_INPUT_SEGMENT {
    DPOINT start;
    DPOINT end;
    std::int32_t arc; // index into DATA::arcs, -1 for a straight input edge
};

// One vertex of an offset curve in the kit frame; the piece that starts at it
// runs to the next vertex (the last to the first).
struct OFFSET_VERTEX {
    enum KIND : std::int32_t {
        kStraight = 0,    // parallel to an input segment
        kAboutVertex = 2, // arc about an input vertex
        kAboutArcOut = 6, // arc about an input arc's centre, radius r + distance
        kAboutArcIn = 7,  // arc about an input arc's centre, radius r - distance
    };
    DPOINT position;
    KIND kind;
    DPOINT centre;         // the centre of a circular piece
    bool counterClockwise; // the direction of a circular piece, its true one
};

using OFFSET_CURVE = std::vector<OFFSET_VERTEX>;

struct VORONOI_KIT::DATA {
    // Stored input, board units, in the order of the calls.
    std::vector<KIT_INPUT_SEGMENT> input;
    std::vector<KIT_ARC> arcs;

    // The kit frame: board = kit / scale + shift.
    double scale = 1.0;
    DPOINT shift{0.0, 0.0};

    // The input in the kit frame: zero-length pieces (after rounding) left
    // out. source[i] is the index into `input` of segments[i]; previous[i]
    // and next[i] the neighbouring kit segments along a closed loop of the
    // input (-1 at the ends of an open run). Boost's cells name these
    // segments by index (cell.source_index()).
    std::vector<KIT_SEGMENT> segments;
    std::vector<std::int32_t> source;
    std::vector<std::int32_t> previous;
    std::vector<std::int32_t> next;

    KIT_DIAGRAM diagram;
    bool hasDiagram = false;

    // Medial-axis pieces of the last ComputeWMAT, kit frame.
    std::vector<std::pair<DPOINT, DPOINT>> medialAxis;

    // Offset curves of the last ComputeOffsets, kit frame.
    std::vector<OFFSET_CURVE> offsets;

    DPOINT ToBoard(double x, double y) const { return {x / scale + shift.x, y / scale + shift.y}; }
    DPOINT ToKit(double x, double y) const {
        return {(x - shift.x) * scale, (y - shift.y) * scale};
    }
    // The input arc a kit segment is a chord of, -1 for a straight one.
    std::int32_t ArcOf(std::int32_t segment) const {
        return input[static_cast<std::size_t>(source[static_cast<std::size_t>(segment)])].arc;
    }

    // The site of a cell, kit frame: its input point (a segment end) or its
    // segment's ends.
    const KIT_SEGMENT& SegmentOf(const KIT_DIAGRAM::cell_type& cell) const {
        return segments[cell.source_index()];
    }
    DPOINT PointOf(const KIT_DIAGRAM::cell_type& cell) const {
        const KIT_SEGMENT& s = SegmentOf(cell);
        auto p = cell.source_category() == boost::polygon::SOURCE_CATEGORY_SEGMENT_START_POINT
                     ? s.low()
                     : s.high();
        return {static_cast<double>(p.x()), static_cast<double>(p.y())};
    }
};

// The stored input into the kit frame (segments, source, previous, next);
// throws VORONOI_KIT_ERROR for input without extent or whose segments cross,
// touch or overlap other than at shared ends.
void PrepareKitSegments(VORONOI_KIT::DATA& data);

// The point of the cell's site nearest to p (kit frame).
DPOINT NearestOnSite(const VORONOI_KIT::DATA& data, const KIT_CELL& cell, DPOINT p);
// Whether p lies on the material side of the cell's site: the left of a
// segment; for a point site, where the boundary turns right at it.
bool InsideOfCell(const VORONOI_KIT::DATA& data, const KIT_CELL& cell, DPOINT p);
// The data, or VORONOI_KIT_ERROR naming what was `asked` without a diagram.
const VORONOI_KIT::DATA& DiagramOf(const std::unique_ptr<VORONOI_KIT::DATA>& data,
                                   const char* asked);

} // namespace kv
