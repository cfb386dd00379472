#pragma once

#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"

#include <cstdint>

namespace kv {

struct lPOLY;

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
// Every arc edge becomes chords running its own way, or with `belowRadius`
// above 0 only arcs of a smaller radius; true when any did. An open polygon
// stays open.
bool PolygonArcsToChords(lPOLY& poly, const ARC_CHORD_PARAMS& params, std::int32_t belowRadius = 0);

} // namespace kv
