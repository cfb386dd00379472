/*
 * Turns the settings' Gerber export fields and the flash style into the format record that a
 * writer works from. ExportGerberFormat fills the record in two passes: one of three setters picks
 * number format and options by kind, then the shared fields (duplicate pads, aperture warnings,
 * dialect) go on top. The cutter's kind leaves before that second pass, so apart from the flash
 * style nothing in the settings or options alters its file. GerberExportKindOfSettings reads the
 * settings alone and yields a kind that can be passed in.
 */
#include "io/drive/export_gerber_format.hpp"

#include "foundation/numbers/database_units.hpp"
#include "io/gerber/write/gerber_layer_export.hpp"
#include "io/placement/reader_placement.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <cstdint>
#include <span>

namespace kv {

namespace {

// The cutter's temporary Gerber file: absolute 3.6 with leading zeros
// omitted, both axes and a new line per block.
constexpr std::uint8_t kCutterOutputFlags = 0x25;
constexpr std::uint8_t kCutterCoordinateFlags = 0x0F;
constexpr std::uint8_t kCutterIntegers = 3;
constexpr std::uint8_t kCutterDecimals = 6;
// GERBER Extended V2's number format.
constexpr std::uint8_t kX2CoordinateFlags = kCoordLeadingZerosOmitted | kCoordAbsolute;
constexpr std::uint8_t kX2InchIntegers = 4;
constexpr std::uint8_t kX2MetricIntegers = 5;
constexpr std::uint8_t kX2Decimals = 6;
constexpr std::uint8_t kX2NanometreDecimals = 7;
constexpr int kNanometreResolution = 1000;

bool Bit(std::uint8_t byte, std::uint8_t bit) {
    return (byte & bit) != 0;
}

// Covers just these five switches; fillDCode and the number format stay as the caller set them.
void ClearExtendedOptions(GERBER_FORMAT& format) {
    format.thermalPrimitive = false;
    format.stepRepeatCodes = false;
    format.timeStamp = false;
    format.layerName = false;
    format.shapesAsOutline = false;
}

// Replaces the coding the caller has already taken from the settings, so it must run after that
// assignment.
void SetCutterFormat(GERBER_FORMAT& format) {
    format.outputFlags = kCutterOutputFlags;
    format.duplicatePads = true;
    format.coordinateFlags = kCutterCoordinateFlags;
    format.integerDigits = kCutterIntegers;
    format.decimalDigits = kCutterDecimals;
    format.fillDCode = 0;
    format.warnSmaller = false;
    format.warnLarger = false;
    // The temporary file is read back by the converter, never sent anywhere.
    format.coding = kCodingAscii;
    format.dialect = kGerberExtended;
}

void SetX2Format(GERBER_FORMAT& format, const CAM_SETTINGS& settings) {
    // The unit bit is the one thing V2 takes from the settings' number format; the digit counts
    // stored beside it are ignored.
    const bool metric = Bit(settings.Block(settings::kGerberExportFormat)[0], kCoordMetric);
    format.outputFlags = kV2OutputFlags;
    format.coordinateFlags =
        static_cast<std::uint8_t>(kX2CoordinateFlags | (metric ? kCoordMetric : 0));
    format.integerDigits = metric ? kX2MetricIntegers : kX2InchIntegers;
    // In mm at a resolution factor of 1000 this gives 5.7, in inch at any other factor 4.6.
    format.decimalDigits =
        ResolutionFactor() == kNanometreResolution ? kX2NanometreDecimals : kX2Decimals;
    // Has to come before the thermal and step-and-repeat switches are set below, or it would turn
    // them off again.
    ClearExtendedOptions(format);
    format.fillDCode = 0;
    format.thermalPrimitive = true;
    format.stepRepeatCodes = true;
}

void SetSettingsFormat(GERBER_FORMAT& format, ExportKind kind, const CAM_SETTINGS& settings) {
    const std::span<const std::uint8_t> number = settings.Block(settings::kGerberExportFormat);
    format.outputFlags = settings.Get(settings::kGerberOutputFlags);
    format.coordinateFlags = number[0];
    format.integerDigits = number[1];
    format.decimalDigits = number[2];
    if (kind == kExportBasicGerber) {
        // RS-274-D returns before the option bytes are read: it keeps the settings' arc mode bit,
        // and fillDCode stays at the record's default.
        format.outputFlags |= kOutCutInHoles;
        ClearExtendedOptions(format);
        return;
    }
    const std::uint8_t options = settings.Get(settings::kGerberExportOptions);
    const std::uint8_t options2 = settings.Get(settings::kGerberExportOptions2);
    // The no-arc-mode bit is dropped here even when the settings carry it; the other output flags
    // pass through.
    format.outputFlags &= static_cast<std::uint8_t>(~kOutNoArcMode);
    format.fillDCode = settings.GetPolygonsExportValue();
    format.thermalPrimitive = Bit(options, settings::kThermalPrimitiveBit);
    format.stepRepeatCodes = Bit(options, settings::kStepRepeatCodesBit);
    format.timeStamp = Bit(options, settings::kTimeStampHeaderBit);
    format.layerName = Bit(options2, settings::kLayerNameBit);
    format.shapesAsOutline = Bit(options2, settings::kShapesAsOutlineBit);
}

} // namespace

ExportKind GerberExportKindOfSettings(const CAM_SETTINGS& settings) {
    if (settings.Get(settings::kGerberX2Choice) != 0) {
        return kExportGerberX2;
    }
    return settings.Get(settings::kGerberRs274dChoice) == 0 ? kExportGerberExtended
                                                            : kExportBasicGerber;
}

GERBER_FORMAT ExportGerberFormat(ExportKind kind, const CAM_SETTINGS& settings,
                                 const EXPORT_OPTIONS& options) {
    GERBER_FORMAT format;
    format.flashStyle = options.flashStyle;
    // Just the low byte of the setting selects the coding.
    format.coding = static_cast<CharacterCoding>(settings.Get(settings::kExportCoding) & 0xFF);
    if (kind == kExportCutter) {
        SetCutterFormat(format);
        return format;
    }
    if (kind == kExportGerberX2) {
        SetX2Format(format, settings);
    } else {
        SetSettingsFormat(format, kind, settings);
    }
    const std::uint8_t extended = settings.Get(settings::kGerberExportOptions);
    format.duplicatePads = settings.Get(settings::kGerberDuplicatePads) != 0;
    format.warnSmaller = Bit(extended, settings::kWarnSmallApertureBit);
    format.warnLarger = Bit(extended, settings::kWarnLargeApertureBit);
    // The cast relies on GerberDialect using the same numbers as ExportKind for the kinds that get
    // here.
    format.dialect = static_cast<GerberDialect>(kind);
    return format;
}

} // namespace kv
