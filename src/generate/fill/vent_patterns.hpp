#pragma once

#include "convert/fill_state.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

// The vent patterns as the scan-line filler lays them: their pitches, the
// lattice of flashes along a span and the starburst's blocked bands.
namespace kv::polyfill {

// The pattern kind of FILL_STATE; the vent kinds are also the fill driver's
// styles, and the polygon fill has its own.
enum class VENT_KIND : std::uint8_t {
    Pads = 0,
    PositiveVPI = 1,
    NegativeVPI = 2,
    Starburst = 3,
    Solid = 4,
    Hatched = 5,
    Crosshatched = 6,
};
inline constexpr int kVentKindCount = 7;
inline constexpr std::uint8_t kPatternPolygonFill = 16;

// "Pads", "Positive VPI", ...
std::string_view VentKindName(VENT_KIND kind);

// Whether the kind lays flashes on a lattice rather than traces.
bool IsLatticePattern(std::uint8_t kind);

// Pitches along the scan lines and between them, in database units.
struct VENT_PITCHES {
    std::int64_t along = 0;
    std::int64_t between = 0;
};

// The pitches of a kind from the vent gap, the vent size and the pen's
// diameter; the lattice of Pads is staggered when asked, Positive VPI's
// always. Solid and Starburst overlap their rows by a mil when the pen is
// wider than that.
VENT_PITCHES VentPitches(VENT_KIND kind, std::int32_t gap, std::int32_t size, std::int32_t pen,
                         bool stagger);

// The first lattice row at or above y: origin + j * pitch for a whole j.
std::int32_t FirstLatticeRow(std::int32_t y, std::int32_t origin, std::int32_t pitch);

// Flashes of the pen on the lattice (pitch1 along, pitch2 between rows,
// origin phase1, phase2) along the span [x1, x2] of row y: shifted by half a
// column on odd destination layers, and again on odd rows when staggered.
void StoreLatticeFlashes(const FILL_STATE& state, std::int32_t y, std::int32_t x1, std::int32_t x2);

// n = round(90 / angle) with its lowest bit cleared: the rays of one quarter.
int StarburstRayCount(double angle);

// The rays of a starburst about the centre of a group's box: the wedges
// between them are vented alternately, by the parity of the destination
// layer, and a band as wide as the pen plus the clearance along each ray
// stays clear.
class STARBURST {
public:
    STARBURST(const FILL_STATE& state, const lRECT& box);
    // The unvented intervals of line y (the other wedges and the bands), as
    // obstacle begin and end crossings.
    void AddCrossings(FILL_STATE& state, std::int32_t y) const;

private:
    std::vector<double> tangents_;
    std::vector<std::int32_t> halfWidths_;
    lPOINT centre_;
    bool oddLayer_;
};

} // namespace kv::polyfill
