/*
 * Moves the vent command's values between the settings record, the fill options it shares and
 * values that last only for the run. ReadVentOptions gathers the three into one block and
 * StoreVentOptions splits it again, so a field added to one must be added to the other. The setup
 * functions each write one group straight into the settings record and then record a macro
 * statement with the arguments as passed.
 */
#include "generate/ui/vent_settings.hpp"

#include "foundation/files/file_services.hpp"
#include "foundation/numbers/flags.hpp"
#include "generate/ui/fill_settings.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

namespace kv {

VENT_RUN_VALUES& VentRunValues() {
    static VENT_RUN_VALUES values;
    return values;
}

polyfill::VENT_OPTIONS ReadVentOptions() {
    const CAM_SETTINGS& s = CamSettings();
    polyfill::VENT_OPTIONS o;
    o.fill = ReadFillOptions();
    o.dcode = static_cast<std::uint32_t>(s.Get(settings::kVentDCode));
    o.gap = s.Get(settings::kVentGap);
    o.layerPairOffset = s.Get(settings::kVentLayerPairOffset);
    o.starburstAngle = s.Get(settings::kVentStarburstAngle);
    o.flags = s.Get(settings::kVentFlags);
    // The layers text has no settings field here, so it comes from the run values; the source
    // layers kept beside it are not part of this copy.
    o.layersText = VentRunValues().layersText;
    return o;
}

void StoreVentOptions(const polyfill::VENT_OPTIONS& o) {
    StoreFillOptions(o.fill);
    CAM_SETTINGS& s = CamSettings();
    s.Set(settings::kVentDCode, static_cast<std::int32_t>(o.dcode));
    s.Set(settings::kVentGap, o.gap);
    s.Set(settings::kVentLayerPairOffset, o.layerPairOffset);
    s.Set(settings::kVentStarburstAngle, o.starburstAngle);
    s.Set(settings::kVentFlags, o.flags);
    VentRunValues().layersText = o.layersText;
}

void VentSetupStarburst(double angle) {
    if (angle >= polyfill::kMinStarburstAngle && angle <= polyfill::kMaxStarburstAngle) {
        CamSettings().Set(settings::kVentStarburstAngle, angle);
    }
    FileService().RecordMacroStatementCode(kMacroVentSetupStarburst, {angle});
}

void VentSetupHatch(double hatchAngle, double crosshatchAngle) {
    CAM_SETTINGS& s = CamSettings();
    // Both angles are stored under the fill settings in normalised form, while the statement below
    // keeps them as passed.
    s.Set(settings::kFillAngle, polyfill::NormalizeFillAngle(hatchAngle));
    s.Set(settings::kFillCrosshatchAngle, polyfill::NormalizeFillAngle(crosshatchAngle));
    FileService().RecordMacroStatementCode(kMacroVentSetupHatch, {hatchAngle, crosshatchAngle});
}

void VentSetupGeneral(const VENT_SETUP& v) {
    CAM_SETTINGS& s = CamSettings();
    s.Set(settings::kFillPolygonClearance, v.polygonClearance);
    s.Set(settings::kVentGap, v.gap);
    s.Set(settings::kFillShortestTrace, v.shortestTrace);
    s.Set(settings::kVentLayerPairOffset, v.pairOffset);
    // The flags byte is read first and only four bits are changed, so that its other bits survive
    // the write.
    std::uint8_t flags = s.Get(settings::kVentFlags);
    SetFlag(flags, polyfill::kVentOutsideOutlines, v.outside);
    SetFlag(flags, polyfill::kVentInsideOutlines, v.inside);
    SetFlag(flags, polyfill::kVentOffsetPairs, v.offsetPairs);
    SetFlag(flags, polyfill::kVentStagger, v.stagger);
    s.Set(settings::kVentFlags, flags);
    FileService().RecordMacroStatementCode(kMacroVentSetup,
                                           {v.polygonClearance, v.gap, v.shortestTrace, v.outside,
                                            v.inside, v.offsetPairs, v.pairOffset, v.stagger});
}

} // namespace kv
