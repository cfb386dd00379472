#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

// Option bits of a fill run that the polygon rebuild reads.
inline constexpr std::uint32_t kFillDropDuplicateDraws = 0x20;
inline constexpr std::uint32_t kFillRework = 0x40;

// Kinds of a scan line's crossing.
inline constexpr std::uint8_t kCrossingObstacleBegins = 0;
inline constexpr std::uint8_t kCrossingObstacleEnds = 1;
inline constexpr std::uint8_t kCrossingPolygonEdge = 2;
// Marks the span pairing gives: crossings that cancelled each other, and the
// starts and ends of spans (the line's two sentinels too).
inline constexpr std::uint8_t kCrossingCancelled = 4;
inline constexpr std::uint8_t kCrossingJoining = 5;
inline constexpr std::uint8_t kCrossingSpanStart = 8;
inline constexpr std::uint8_t kCrossingSpanEnd = 9;

// One crossing of the current scan line: where, what was crossed (a
// polygon's edge by the index of its first vertex, or an obstacle record)
// and its kind.
struct H_LIST {
    std::int32_t x;
    std::int32_t id;
    std::uint8_t kind;

    friend bool operator==(const H_LIST&, const H_LIST&) = default;
};

// The working state of one fill run: what the fill driver and the polygon
// rebuild read and set. The manufacturing layers' fill engine keeps its own
// fields here too.
struct FILL_STATE {
    // 0 to 12; see FillPolygons.
    std::int32_t style = 3;
    std::int32_t pitch1 = 0;
    std::int32_t pitch2 = 0;
    double diagonalPitch = 0;
    std::int32_t phase1 = 0;
    std::int32_t phase2 = 0;
    // Degrees, counter-clockwise positive.
    double firstAngle = 0;
    double secondAngle = 0;
    std::int32_t firstLayer = 1;
    std::int32_t lastLayer = 1;
    std::int32_t destinationLayer = 1;
    bool onePassPerLayer = false;
    // Set by the fill command: no second hatch direction.
    bool singleDirection = false;
    bool outlineOuter = false;
    bool outlineHoles = false;
    // Derived from the two outline flags by the fill of one polygon.
    bool outlinesOn = false;
    // For the current fill only: how far below its box the scan starts.
    std::int32_t bottomLowering = 0;
    // The polygons stand turned by rotationDegrees (counter-clockwise) about
    // the origin, and the global rotation holds that turn.
    bool rotated = false;
    double rotationDegrees = 0;
    std::uint32_t options = 0;
    std::int32_t gapTolerance = 0;
    // How far the chords of an arc may stray from it.
    std::int32_t chordTolerance = 0;
    std::int32_t scanY = 0;
    std::int32_t generatedItems = 0;
    // The element walks keep to the area filter.
    bool loopAreaFilter = false;
    bool showProgress = false;
    // The current scan line's crossings, reused from line to line.
    std::vector<H_LIST> crossings;

    // The manufacturing layers' polygon fill. The pen draws the traces; the
    // second pen, when set, rings the outlines between the polygon and the
    // pen's offset.
    std::uint32_t penDCode = 0;
    std::int32_t penDiameter = 0;
    std::int32_t penRadius = 0;
    std::uint32_t secondPenDCode = 0;
    std::int32_t secondPenRadius = 0;
    // Its D-code number, for the warning that drops it.
    std::int32_t secondPenNumber = 0;
    std::int32_t polygonClearance = 0;
    // Clearance plus pen radius; negated when filling inside elements.
    std::int32_t polygonOffset = 0;
    std::int32_t elementOffset = 0;
    // Traces stay inside the polygons and outside the elements; false: inside
    // the elements.
    bool inward = true;
    // Scan lines pitch1 apart; coordinates rounded to the grid (1: none).
    std::int32_t grid = 1;
    std::int32_t shortestSpan = 0;
    // Fill option bits of the run (kFill… of the fill engine).
    std::uint32_t fillOptions = 0;
    // Only the offset outlines, no traces.
    bool outlinesOnly = false;
    // The overlap of neighbouring traces is not negative (no hatch gap).
    bool overlapNotNegative = true;
    // Straight draws from start to end with the pen, in board coordinates.
    std::function<void(const END_PTS& segment, std::uint32_t dcode)> storeSegment;

    // The vent patterns: which one (kPatternPolygonFill for the polygon
    // fill), odd lattice rows shifted, the starburst's ray angle in degrees,
    // and where the lattices' flashes go, in board coordinates.
    std::uint8_t patternKind = 16;
    bool stagger = false;
    double starburstAngle = 0;
    std::function<void(lPOINT at, std::uint32_t dcode)> storeFlash;
};

// The crossing list of the current scan line takes one polygon edge.
void AddScanCrossing(FILL_STATE& state, std::int32_t x, std::int32_t edge);

} // namespace kv
