/*
 * Writes groups of vent options into the settings record and records each accepted change as a
 * macro statement. The functions store first and record last, and the statement carries the
 * arguments as given, not values read back. Nothing is kept here between calls; the settings
 * record holds the state.
 */
#include "generate/ui/vent_setup.hpp"

#include "foundation/files/file_services.hpp"
#include "foundation/numbers/flags.hpp"
#include "generate/fill/polygon_fill_run.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

namespace kv {

namespace {

// Bits of the vent flags that the "Vent" page sets.
constexpr std::uint8_t kVentInsideOutlines = 0x02;
constexpr std::uint8_t kVentOutsideOutlines = 0x04;
constexpr std::uint8_t kVentStaggerOddRows = 0x08;
constexpr std::uint8_t kVentOffsetLayerPairs = 0x40;

} // namespace

bool VentSetupStarburst(double angle) {
    // Written as a negated range test so that a NaN angle, for which both comparisons are false,
    // is rejected too.
    if (!(angle >= kMinStarburstAngle && angle <= kMaxStarburstAngle)) {
        return false;
    }
    CamSettings().Set(settings::kVentStarburstAngle, angle);
    FileService().RecordMacroStatementCode(kMacroVentSetupStarburst, {angle});
    return true;
}

void VentSetupHatch(double hatchAngle, double crosshatchAngle) {
    CAM_SETTINGS& s = CamSettings();
    s.Set(settings::kFillAngle, polyfill::NormalizeFillAngle(hatchAngle));
    s.Set(settings::kFillCrosshatchAngle, polyfill::NormalizeFillAngle(crosshatchAngle));
    FileService().RecordMacroStatementCode(kMacroVentSetupHatch, {hatchAngle, crosshatchAngle});
}

void VentSetup(const VENT_SETUP& setup) {
    CAM_SETTINGS& s = CamSettings();
    s.Set(settings::kFillPolygonClearance, setup.polygonClearance);
    s.Set(settings::kVentGap, setup.gap);
    s.Set(settings::kFillShortestTrace, setup.shortestTrace);
    s.Set(settings::kVentLayerPairOffset, setup.layerPairOffset);
    // Only the four bits named above change. With flags 0x0B, and just the outside outlines and
    // layer pairs switched on, 0x02 and 0x08 are cleared, 0x04 and 0x40 are set and 0x01 stays,
    // which gives 0x45.
    std::uint8_t flags = s.Get(settings::kVentFlags);
    SetFlags(flags, {{kVentOutsideOutlines, setup.outlineOutside},
                     {kVentInsideOutlines, setup.outlineInside},
                     {kVentOffsetLayerPairs, setup.offsetLayerPairs},
                     {kVentStaggerOddRows, setup.staggerOddRows}});
    s.Set(settings::kVentFlags, flags);
    FileService().RecordMacroStatementCode(
        kMacroVentSetup,
        {setup.polygonClearance, setup.gap, setup.shortestTrace, setup.outlineOutside,
         setup.outlineInside, setup.offsetLayerPairs, setup.layerPairOffset, setup.staggerOddRows});
}

} // namespace kv
