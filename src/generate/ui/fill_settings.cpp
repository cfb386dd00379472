/*
 * Gathers the fill options from two places, the settings record and a set of values kept for the
 * run, into one struct and writes them back. ReadFillOptions returns a copy, so edits have no
 * effect until StoreFillOptions receives them. A new field has to be added to both functions, or
 * it is lost between a read and a store.
 */
#include "generate/ui/fill_settings.hpp"

#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

namespace kv {

// The one instance is made on the first call with the struct's defaults, and callers change it
// through the reference.
FILL_RUN_VALUES& FillRunValues() {
    static FILL_RUN_VALUES values;
    return values;
}

polyfill::POLYGON_FILL_OPTIONS ReadFillOptions() {
    const CAM_SETTINGS& s = CamSettings();
    const FILL_RUN_VALUES& run = FillRunValues();
    polyfill::POLYGON_FILL_OPTIONS o;
    // The record keeps the D code as a signed number; StoreFillOptions casts it the other way.
    o.dcode = static_cast<std::uint32_t>(s.Get(settings::kFillDCode));
    o.polygonClearance = s.Get(settings::kFillPolygonClearance);
    o.elementClearance = s.Get(settings::kFillElementClearance);
    o.overlap = s.Get(settings::kFillOverlap);
    o.shortestTrace = s.Get(settings::kFillShortestTrace);
    o.angle = s.Get(settings::kFillAngle);
    o.crosshatchAngle = s.Get(settings::kFillCrosshatchAngle);
    o.options = s.Get(settings::kFillOptions);
    o.gapMode = s.Get(settings::kFillGapMode);
    o.outlineMode = s.Get(settings::kFillOutlineMode);
    o.gapTolerance = run.gapTolerance;
    o.nestingMode = run.nestingMode;
    o.roundDecimals = run.roundDecimals;
    o.hatchSpacing = run.hatchSpacing;
    o.penSize = run.penSize;
    return o;
}

void StoreFillOptions(const polyfill::POLYGON_FILL_OPTIONS& o) {
    CAM_SETTINGS& s = CamSettings();
    s.Set(settings::kFillDCode, static_cast<std::int32_t>(o.dcode));
    s.Set(settings::kFillPolygonClearance, o.polygonClearance);
    s.Set(settings::kFillElementClearance, o.elementClearance);
    s.Set(settings::kFillOverlap, o.overlap);
    s.Set(settings::kFillShortestTrace, o.shortestTrace);
    s.Set(settings::kFillAngle, o.angle);
    s.Set(settings::kFillCrosshatchAngle, o.crosshatchAngle);
    s.Set(settings::kFillOptions, o.options);
    s.Set(settings::kFillGapMode, o.gapMode);
    s.Set(settings::kFillOutlineMode, o.outlineMode);
    // The source layers are not part of the options and stay untouched here.
    FILL_RUN_VALUES& run = FillRunValues();
    run.gapTolerance = o.gapTolerance;
    run.nestingMode = o.nestingMode;
    run.roundDecimals = o.roundDecimals;
    run.hatchSpacing = o.hatchSpacing;
    run.penSize = o.penSize;
}

} // namespace kv
