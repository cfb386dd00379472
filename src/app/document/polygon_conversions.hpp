#pragma once

#include "app/document/module_engines.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/settings_fields.hpp"

#include <cstdint>

namespace kv {

class DCODE_TABLE;

// The operation numbers of the selection conversion; 11 is not used.
enum PolygonOperation : int {
    kOpFTracesToPolygons = 0,
    kOpPolygonsToFTraces = 1,
    kOpMakeWellFormed = 2,
    kOpChordsToArcs = 3,
    kOpArcsToChords = 4,
    kOpPolygonsToStrips = 5,
    kOpSeparateHoles = 6,
    kOpAttachHoles = 7,
    kOpFillWithTraces = 8,
    kOpSkeletons = 9,
    kOpInscribedPads = 10,
    kOpRoundChamfers = 12,
    kOpCombineShortStraights = 13,
    kOpOffset = 14,
};

// The operation of a polygon conversion command; -1 for any other id.
int PolygonOperationOf(int id);

// The settings the conversions' dialogs edit.
inline constexpr SETTINGS_FIELD<std::int32_t> kChordsToArcsTolerance{0x224};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kCombineStraightsTolerance{0x910};

// The values the conversions keep for the run only.
struct POLYGON_CONVERSION_VALUES {
    // The D-code the polygons' contours are drawn with.
    std::int32_t fTraceDCode = 500;
    DIM_UNITS offset{10, kUnitsMil};
};
POLYGON_CONVERSION_VALUES& PolygonConversionValues();

// A D-code that can fill polygons with traces: it exists, is round (C) and
// has a width.
bool IsFillDCode(DCODE_TABLE& table, std::int32_t number);

// Waits until the view has rendered, then converts the selection; zeros while
// the engine is missing.
CONVERSION_COUNTS ConvertSelectionBy(int operation, std::int32_t argument);

} // namespace kv
