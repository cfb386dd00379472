/*
 * Moves the global drawn-pad settings between their stores and a conversion run. Lengths, D-code
 * and option bits live in CAM_SETTINGS, while the method and guide layer live in
 * REMEMBERED_OPTIONS. Reading and storing mirror each other field by field, so a new field has to
 * be added to both. DrawnPadRunOptions then turns the unit-carrying values into plain database
 * units.
 */
#include "edit/flash/draw_to_flash_settings.hpp"

#include "edit/remembered_options.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <algorithm>

namespace kv {

namespace {

// A value saved without units counts as none.
std::int32_t Length(const DIM_UNITS& value) {
    const std::int32_t units = value.ToDatabase();
    // kNoCoordinate is a marker, not a length; passed on, it would be used as a real margin or
    // size.
    return units == kNoCoordinate ? 0 : units;
}

} // namespace

DRAWN_PAD_SETTINGS ReadDrawnPadSettings(const CAM_SETTINGS& settings,
                                        const REMEMBERED_OPTIONS& remembered) {
    DRAWN_PAD_SETTINGS values;
    values.method = remembered.drawToFlashMethod;
    values.guideLayer = remembered.drawToFlashGuideLayer;
    values.margin = settings.Get(settings::kDrawToFlashMargin);
    values.minSize = settings.Get(settings::kDrawToFlashMinSize);
    values.maxSize = settings.Get(settings::kDrawToFlashMaxSize);
    values.tolerance = settings.Get(settings::kDrawToFlashGlobalTolerance);
    values.resolution = settings.Get(settings::kDrawToFlashResolution);
    values.dcodeStart = settings.Get(settings::kDrawToFlashDCode);
    values.options = settings.Get(settings::kDrawToFlashGlobalOptions);
    return values;
}

void StoreDrawnPadSettings(const DRAWN_PAD_SETTINGS& values, CAM_SETTINGS& settings,
                           REMEMBERED_OPTIONS& remembered) {
    remembered.drawToFlashMethod = values.method;
    remembered.drawToFlashGuideLayer = values.guideLayer;
    settings.Set(settings::kDrawToFlashMargin, values.margin);
    settings.Set(settings::kDrawToFlashMinSize, values.minSize);
    settings.Set(settings::kDrawToFlashMaxSize, values.maxSize);
    settings.Set(settings::kDrawToFlashGlobalTolerance, values.tolerance);
    settings.Set(settings::kDrawToFlashResolution, values.resolution);
    settings.Set(settings::kDrawToFlashDCode, values.dcodeStart);
    settings.Set(settings::kDrawToFlashGlobalOptions, values.options);
}

DRAWN_PAD_OPTIONS DrawnPadRunOptions(const DRAWN_PAD_SETTINGS& values, bool guidedWhenSaved) {
    DRAWN_PAD_OPTIONS options;
    // Both conditions are needed to guide the run: with method 1 and guide layer 5 saved, a caller
    // passing false still gets layer 0, a standalone run.
    options.guideLayer = guidedWhenSaved && values.method == 1 ? values.guideLayer : 0;
    options.margin = Length(values.margin);
    options.size1 = Length(values.minSize);
    options.size2 = Length(values.maxSize);
    // A negative tolerance is raised to 0, whereas the margin above keeps its sign because a
    // negative one shrinks the guide areas.
    options.tolerance = std::max(values.tolerance.ToDatabaseSize(), 0);
    options.resolution = Length(values.resolution);
    options.dcodeStart = values.dcodeStart;
    options.options = values.options;
    return options;
}

} // namespace kv
