#pragma once

#include "app/document/module_engines.hpp"
#include "convert/selection_conversion.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/settings_fields.hpp"

#include <cstdint>

namespace kv {

class DCODE_TABLE;

// The operation of a polygon conversion command; -1 for any other id.
int PolygonOperationOf(int id);

// The settings the conversions' dialogs edit.
inline constexpr SETTINGS_FIELD<DIM_UNITS> kCombineStraightsTolerance{0x910};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kRoundChamferRadius{0x88C};
inline constexpr SETTINGS_FIELD<DIM_UNITS> kRoundChamferOffset{0x89C};
inline constexpr SETTINGS_FIELD<std::int32_t> kRoundChamferMethod{0x8AC};
// The 72-byte blocks of arcs cut into chords: rout paths, polygons, elements.
inline constexpr std::size_t kRoutArcChordsBlock = 0x9CC;
inline constexpr std::size_t kPolygonArcChordsBlock = 0xA14;
inline constexpr std::size_t kElementArcChordsBlock = 0xA6C;

ARC_CHORD_PARAMS GetArcChordParams(std::size_t block);
void SetArcChordParams(std::size_t block, const ARC_CHORD_PARAMS& params);
// What the selection conversion reads of the settings.
SELECTION_CONVERSION_SETTINGS SelectionConversionSettings();
// Installs the selection conversion into ModuleEngines() and the resize of
// an F-trace loop into SelectionEditEngines().
void InstallSelectionConversion();

// The values the conversions keep for the run only.
struct POLYGON_CONVERSION_VALUES {
    DIM_UNITS offset{10, kUnitsMil};
};
POLYGON_CONVERSION_VALUES& PolygonConversionValues();

// A D-code that can fill polygons with traces: it exists, is round (C) and
// has a width.
bool IsFillDCode(DCODE_TABLE& table, std::int32_t number);

// The installed selection conversion runs the operation.
bool CanConvertSelectionBy(int operation);

// Waits until the view has rendered, then converts the selection; zeros while
// the engine is missing.
CONVERSION_COUNTS ConvertSelectionBy(int operation, std::int32_t argument);

// After a DXF import that left its zero-width lines selected, while the
// selection conversion is installed: asks whether their contours become
// filled polygons (No by default). Yes converts them as "F To Polygons" does
// with a tolerance of 3 mil, the remembered tolerance put back after, and
// files the polygons unselected.
void OfferDxfContourConversion();

} // namespace kv
