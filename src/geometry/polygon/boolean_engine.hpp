#pragma once

#include "geometry/polygon/crossing_tables.hpp"
#include "geometry/search/group_trees.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kv {

class UNION_PROGRESS;

// Engine flags in the flag words of the polygons an operation makes.
inline constexpr std::uint32_t PF_TRACED = 0x40000;

enum class BOOLEAN_OP : std::int32_t {
    Union = 0,
    Difference = 1,
    RepairByWindingCount = 2,
    RepairByEdgeSense = 3,
    Intersection = 4,
    // The area of positive winding only: raw offset curves wind below zero
    // where they turn inside out.
    RepairByPositiveWinding = 5,
};

// The shape of a PIECE_EDGE.
enum PieceArc : std::int32_t {
    kPieceStraight = 0,
    kPieceClockwise = 1,
    kPieceCounterClockwise = 3,
};

// A straight or arc piece of an operand edge; an arc piece keeps the arc's
// own centre, radius word and sense.
struct PIECE_EDGE {
    lPOINT s{0, 0};
    lPOINT e{0, 0};
    lPOINT centre{0, 0};
    std::int32_t radius = 0;
    PieceArc arc = kPieceStraight;

    void Reverse();
    double Length() const;
    DPOINT MidPoint() const;
    // The point at the fraction t of the way from s to e.
    DPOINT PointAt(double t) const;
    // Unit direction of travel at an end (0 start, 1 end).
    DPOINT Tangent(int which) const;
    // Turning to the left is positive.
    double Curvature() const;
};

// The stretch of one operand polygon's boundary between two cut points, or
// the whole polygon when nothing cuts it.
struct RUN {
    std::vector<PIECE_EDGE> edges;
    const lPOLY* poly = nullptr;
    std::int8_t side = 0;
    // The operand's material lies left of the run's direction of travel.
    bool fillLeft = true;
    bool closed = false;
    bool keep = false;
    bool reversed = false;
    bool onBoundary = false;
    bool used = false;

    lPOINT Start() const { return edges.front().s; }
    lPOINT End() const { return edges.back().e; }
    void Reverse();
};

// A closed contour as the runs it went through, in order.
using CONTOUR = std::vector<const RUN*>;

// The state of one Boolean operation or repair.
struct POLY_BOOLEAN {
    GROUP_EDGE_TREES* operand[2];
    BOOLEAN_OP op;
    bool single;
    CROSSING_TABLES tables;
    std::vector<RUN> runs;
    std::vector<CONTOUR> contours;
    // Flag bit 0x40 of both operands' outlines, passed on to result outlines.
    std::uint32_t markBit = 0;
    // The repairs' winding sum at a point, in place of the walk over the
    // operand's trees; empty for that walk.
    std::function<std::int32_t(DPOINT)> windingAt;
    // For an operand of many groups: how many groups other than the run's
    // own cover a point (none when within the boundary tolerance of one of
    // their edges). Runs are then judged against those groups.
    std::function<std::optional<std::int32_t>(const RUN&, DPOINT)> othersAt;
    // Stepped once per run judged, when a long pass shows progress.
    UNION_PROGRESS* progress = nullptr;
    // No crossing was rounded, so a traced contour holds no tracing artefact
    // for the clean-ups to take out; they would take out small real features.
    bool exactCrossings = false;
    // Without exactCrossings: the rounded crossings, in PointLess order, when
    // each contour is judged by its own (an operation over a whole layer has
    // rounded crossings somewhere, but most contours pass none of them).
    std::optional<std::vector<lPOINT>> roundedCrossings;

    POLY_BOOLEAN(GROUP_EDGE_TREES* a, GROUP_EDGE_TREES* b, BOOLEAN_OP operation);
    POLY_BOOLEAN(const POLY_BOOLEAN&) = delete;
    POLY_BOOLEAN& operator=(const POLY_BOOLEAN&) = delete;
    ~POLY_BOOLEAN();

    bool IsUnion() const { return op == BOOLEAN_OP::Union; }
    bool IsDifference() const { return op == BOOLEAN_OP::Difference; }
    bool IsRepair() const { return single; }
};

// Cuts both operands at the crossings into runs and decides which runs bound
// the result, and in which direction.
void BuildRuns(POLY_BOOLEAN& engine);
void ClassifyRuns(POLY_BOOLEAN& engine);
// Chains the kept runs into closed contours; each run is used once, so every
// walk ends.
void TraceResultContours(POLY_BOOLEAN& engine);

// No run of the operand was dropped (every polygon of it stays as it is).
bool AllRunsKept(const POLY_BOOLEAN& engine, int side);
bool NoRunKept(const POLY_BOOLEAN& engine, int side);

// True while a run is being classified: a keep decision must not start
// another operation.
bool ClassifyingRuns();

} // namespace kv
