#pragma once

#include "convert/f_to_polygons_options.hpp"
#include "convert/polygon_operations.hpp"
#include "convert/trace_steps.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/polygon/arc_chords.hpp"

#include <cstdint>

namespace kv {

// Polygon edges meet by the radius, or where the arc stays within the offset
// of the corner.
enum class ChamferMethod : std::uint8_t { ByRadius = 0, ByOffset = 1 };

// How polygons whose edges cross are made well formed.
enum class FillRule : std::uint8_t { EvenOdd = 0, NonZero = 1 };

// The remembered settings the conversions read; the caller copies them from
// the settings record.
struct SELECTION_CONVERSION_SETTINGS {
    // The options F traces are traced with; the run leaves its open chain
    // there and may set the tolerance. Without them F traces are not traced.
    F_TO_POLYGONS* fTraces = nullptr;
    // The number the D-codes of F traces, skeletons and inscribed pads are
    // looked for from.
    std::int32_t toolsNewDCode = 500;
    FillRule wellFormedRule = FillRule::EvenOdd;
    // Arcs of polygons cut into chords.
    ARC_CHORD_PARAMS polygonChords;
    // The round D-code polygons are filled with (the current D-code).
    std::int32_t fillDCode = 0;
    SkeletonMethod skeletonMethod = SkeletonMethod::Complete;
    DIM_UNITS skeletonBrushWidth{0, kUnitsMil};
    ChamferMethod chamferMethod = ChamferMethod::ByRadius;
    DIM_UNITS chamferRadius{10, kUnitsMil};
    DIM_UNITS chamferOffset{2, kUnitsMil};
};

// The selected polygons converted by the operation, in one edit step: the
// argument is the tolerance of chords to arcs and of short straights, or the
// offset distance, in database units. Results replace what they came from;
// one status line tells what happened. {0, 0} when the selection holds
// nothing to convert; {-1, -1} after a failure or a cancel, which leave the
// board as it was.
CONVERSION_COUNTS ConvertSelection(const SELECTION_CONVERSION_SETTINGS& settings, int operation,
                                   std::int32_t argument);

// The operations this engine runs (F traces with their options).
bool IsConvertibleOperation(int operation);

} // namespace kv
