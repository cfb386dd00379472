#pragma once

#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

struct END_PTS;
struct lPOLY;
struct lPOLYGROUP;
struct lPOLY_EDGE;

// How an arc is cut into chords: by a chord length, a chord angle, a minimum
// chord length bounded by an angle, or the largest distance between arc and
// chord. The values keep the method names' order of the user's choices.
enum ArcChordMethod : std::uint8_t {
    kChordByLength = 0,
    kChordByAngle = 1,
    kChordByBoundedAngle = 2,
    kChordBySagitta = 3,
};

// Angles in degrees; each method reads only its own fields.
struct ARC_CHORD_PARAMS {
    std::uint8_t method = kChordBySagitta;
    DIM_UNITS chordLength{4.0, kUnitsMil};
    double chordAngle = 10.0;
    DIM_UNITS minChordLength{4.0, kUnitsMil};
    double desiredAngle = 10.0;
    DIM_UNITS sagitta{0.5, kUnitsMil};
};

// The angle in radians one chord may span on an arc of the radius.
double ChordStepAngle(const ARC_CHORD_PARAMS& params, std::int32_t radius);
// Hands each chord of the arc edge to the callback, from its stated start to
// its stated end.
void ArcToChordsWithParams(const lPOLY_EDGE& arc, const ARC_CHORD_PARAMS& params,
                           const std::function<void(const END_PTS&)>& callback);
// The chords of the arc edge, appended in order.
void ArcToChordPolyline(std::vector<END_PTS>& out, const lPOLY_EDGE& arc,
                        const ARC_CHORD_PARAMS& params);
// Every arc edge becomes chords running its own way, or with `belowRadius`
// above 0 only arcs of a smaller radius; true when any did. An open polygon
// stays open.
bool PolygonArcsToChords(lPOLY& poly, const ARC_CHORD_PARAMS& params, std::int32_t belowRadius = 0);
// Every arc of every polygon of the chain following `polys`.
void PolygonListArcsToChords(lPOLY* polys, const ARC_CHORD_PARAMS& params);
// Every arc of every polygon, outlines and holes, of the list from `groups`.
void GroupsArcsToChords(lPOLYGROUP* groups, const ARC_CHORD_PARAMS& params);

} // namespace kv
