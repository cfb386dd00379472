#pragma once

#include "generate/fill/polygon_fill_run.hpp"

#include <cstdint>

namespace kv {

// The groups of fill options that the fill sheet's pages and the automation
// members set. Each writes its group into the options and records its
// statement, so that a recorded macro replays the sheet as these calls and
// the fill's own statement.

// How the outlines are found ("Polygon Selection").
struct FILL_POLYGON_SETUP {
    bool useFrame = false;
    bool selectPolygons = false;
    // 0 do not close gaps, 1 close to the nearest point, 2 to the first
    // point, 3 up to the tolerance.
    int gapChoice = 0;
    std::int32_t tolerance = 0;
    // 0 do not nest, 1 quick, 2 exact.
    int nesting = 2;
    bool ignoreDuplicates = false;
};

// The "General" page's values.
struct FILL_GENERAL_SETUP {
    double angle = 0;
    std::int32_t polygonClearance = 0;
    std::int32_t shortestTrace = 0;
    bool twoDCodes = false;
    bool outlines = false;
    // The round-to-decimal choice's index.
    int decimals = 0;
};

// One kFill… bit of the options on or off.
void SetFillOptionBit(polyfill::POLYGON_FILL_OPTIONS& options, std::uint32_t bit, bool on);

// Around or over the elements, and the clearance kept from them.
void FillSetupCircuit(polyfill::POLYGON_FILL_OPTIONS& options, bool aroundElements,
                      std::int32_t clearance);
void FillSetupPolygon(polyfill::POLYGON_FILL_OPTIONS& options, const FILL_POLYGON_SETUP& setup);
void FillSetupGeneral(polyfill::POLYGON_FILL_OPTIONS& options, const FILL_GENERAL_SETUP& setup);
void FillSetupOverlap(polyfill::POLYGON_FILL_OPTIONS& options, bool variable, std::int32_t overlap);
// Outlines of the polygons only (aroundElements false) or of the elements
// too, with both clearances.
void FillSetupOutline(polyfill::POLYGON_FILL_OPTIONS& options, bool aroundElements,
                      std::int32_t polygonClearance, std::int32_t elementClearance);
void FillSetupHatch(polyfill::POLYGON_FILL_OPTIONS& options, std::int32_t spacing, double angle);

} // namespace kv
