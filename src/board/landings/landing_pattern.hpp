#pragma once

#include "board/landings/landing.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <list>
#include <optional>
#include <set>
#include <vector>

namespace kv {

struct REGION;

// What a pattern holds: a pair of rectangular pads, the pads of a
// component, or any pads (windows of the stencil, footprints of the pad
// tools).
enum PatternMode : std::int32_t {
    kPatternPair = 0,
    kPatternComponent = 1,
    kPatternGeneral = 2,
};

// Where the landing centres lie against their box.
struct LANDING_LAYOUT {
    // 1 on one line; 2 two equal rows or a pair; 4 all four sides, or two
    // opposite sides of unequal counts; 0 when rows is 5.
    std::int32_t sides = 0;
    // 1 one line (or one point); 2 two opposite sides; 4 all four sides; 5
    // some centre lies off the box's edges.
    std::int32_t rows = 0;
    // The rows run along x: bottom and top for two rows, one x for a pair,
    // a horizontal line for more pads.
    bool alongX = false;

    friend bool operator==(const LANDING_LAYOUT&, const LANDING_LAYOUT&) = default;
};

// Bits of EdgeFlags: the point lies within the landing tolerance of that
// edge of the box.
inline constexpr std::uint8_t kNearMinX = 0x01;
inline constexpr std::uint8_t kNearMaxX = 0x02;
inline constexpr std::uint8_t kNearMinY = 0x04;
inline constexpr std::uint8_t kNearMaxY = 0x08;
std::uint8_t EdgeFlags(std::int32_t x, std::int32_t y, const lRECT& box);

// The landings of one side of a pattern, in the pattern's order.
using LANDING_ROW = std::vector<const LANDING*>;

// Sorts by centre, x then y.
void SortLandings(std::list<LANDING>& landings);

// An ordered group of landings: one component's pads or one pad pair. The
// centre box and the layout are computed on first use and kept until the
// landings move.
class LANDING_PATTERN {
public:
    explicit LANDING_PATTERN(PatternMode patternMode) : mode(patternMode) {}

    std::list<LANDING> landings;
    PatternMode mode;
    // The folded rotations of the model's shapes, in degrees.
    std::set<std::int32_t> rotations;
    // The model angle in degrees.
    double angle = 0;

    std::size_t Count() const { return landings.size(); }
    // Every landing, rotation and kept result gone.
    void Clear();
    // A landing for every flash of the group, in chain order ("Invalid
    // landing shape" for a shape that makes none).
    void AddRegion(REGION* region);
    // Marks the centre box and layout as stale after the caller moved
    // centres.
    void CentresMoved();

    const lRECT& CentreBox();
    // Every centre made relative to the first landing's.
    void MakeRelative();
    void Rotate(double degrees);
    // Turns by -degrees, orders the landings by centre (x, then y, with x
    // closer than the sorting tolerance ordered by y) and makes the centres
    // relative to the first one. Returns that landing's centre turned back,
    // the pattern's place on the board.
    lPOINT Normalise(double degrees);
    void SortByCentre();

    LANDING_LAYOUT Classify();
    // Bottom, top, left and right (corners going to bottom and top, or to
    // left and right when there is no bottom row); one row for a horizontal
    // line, three with the pads in the third for a vertical one; none when
    // some centre lies off the box's edges.
    std::vector<LANDING_ROW> SplitIntoSides();
    // Whether the pattern lies along x: also true for four sides or an
    // irregular layout, and for a single point.
    bool RowsAlongX();
    bool IsOnLastRow(lPOINT p);
    std::int32_t SideCount();
    // The diameter all landings share when all are round, else 0.
    std::int32_t CommonRoundDiameter() const;

private:
    std::optional<lRECT> centreBox_;
    std::optional<LANDING_LAYOUT> layout_;
};

// The rows of the layout analysis of bare points: 1 on one line (or none), 2
// on two opposite sides of their box, 4 on all four, 5 some point off them.
std::int32_t ClassifyPoints(const std::vector<lPOINT>& points);

} // namespace kv
