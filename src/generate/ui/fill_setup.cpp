/*
 * Writes groups of fill options and records a macro statement for each group. Each setup function
 * first changes the options it is given and then records the arguments as they were passed, not
 * the derived modes and bits, so a replay runs through the same conversions. Nothing is checked
 * here, so callers must pass values that are already valid.
 */
#include "generate/ui/fill_setup.hpp"

#include "foundation/files/file_services.hpp"
#include "generate/fill/polygon_fill.hpp"

#include <string>

namespace kv {

using polyfill::POLYGON_FILL_OPTIONS;

// The other bits are kept. With options 5 and bit 4, off gives 1 and on leaves 5. The result is
// cut to 16 bits, so a bit must lie within the low 16.
void SetFillOptionBit(POLYGON_FILL_OPTIONS& options, std::uint32_t bit, bool on) {
    options.options =
        static_cast<std::uint16_t>(on ? options.options | bit : options.options & ~bit);
}

void FillSetupCircuit(POLYGON_FILL_OPTIONS& options, bool aroundElements, std::int32_t clearance) {
    // The option bit means "over", the opposite of the argument, hence the negation; the macro
    // gets the argument itself.
    SetFillOptionBit(options, polyfill::kFillOverElements, !aroundElements);
    options.elementClearance = clearance;
    FileService().RecordMacroStatementCode(kMacroFillSetupCircuit, {aroundElements, clearance});
}

void FillSetupPolygon(POLYGON_FILL_OPTIONS& options, const FILL_POLYGON_SETUP& setup) {
    SetFillOptionBit(options, polyfill::kFillUseFrame, setup.useFrame);
    SetFillOptionBit(options, polyfill::kFillSelectPolygons, setup.selectPolygons);
    SetFillOptionBit(options, polyfill::kFillIgnoreDuplicates, setup.ignoreDuplicates);
    options.gapTolerance = setup.tolerance;
    // Choices and stored modes are numbered differently: choice 1 becomes mode 0, 2 stays 2 and 3
    // becomes 1. Choice 0 shares mode 1 with choice 3, and only its zero tolerance sets it apart.
    switch (setup.gapChoice) {
    case 1:
        options.gapMode = 0;
        break;
    case 2:
        options.gapMode = 2;
        break;
    case 3:
        options.gapMode = 1;
        break;
    default:
        // Gaps closed up to a tolerance of 0 stay open.
        options.gapMode = 1;
        options.gapTolerance = 0;
        break;
    }
    options.nestingMode = static_cast<std::uint8_t>(setup.nesting);
    // The tolerance is recorded as passed: choice 0 with 50 records 50 although the options now
    // hold 0. A replay zeroes it again because the choice is recorded too.
    FileService().RecordMacroStatementCode(kMacroFillSetupPolygon,
                                           {setup.useFrame, setup.selectPolygons,
                                            std::int32_t{setup.gapChoice}, setup.tolerance,
                                            std::int32_t{setup.nesting}, setup.ignoreDuplicates});
}

void FillSetupGeneral(POLYGON_FILL_OPTIONS& options, const FILL_GENERAL_SETUP& setup) {
    // The options get the normalized angle while the statement below records the given one.
    options.angle = polyfill::NormalizeFillAngle(setup.angle);
    options.polygonClearance = setup.polygonClearance;
    options.shortestTrace = setup.shortestTrace;
    SetFillOptionBit(options, polyfill::kFillTwoDCodes, setup.twoDCodes);
    options.outlineMode = setup.outlines ? 2 : 0;
    options.roundDecimals = static_cast<std::uint8_t>(setup.decimals);
    FileService().RecordMacroStatementCode(
        kMacroFillSetupGeneral, {setup.angle, setup.polygonClearance, setup.shortestTrace,
                                 setup.twoDCodes, setup.outlines, std::int32_t{setup.decimals}});
}

void FillSetupOverlap(POLYGON_FILL_OPTIONS& options, bool variable, std::int32_t overlap) {
    SetFillOptionBit(options, polyfill::kFillVariableOverlap, variable);
    options.overlap = overlap;
    FileService().RecordMacroStatementCode(kMacroFillSetupOverlap, {variable, overlap});
}

// Shares its bit and the element clearance with FillSetupCircuit, so the later of the two calls
// wins.
void FillSetupOutline(POLYGON_FILL_OPTIONS& options, bool aroundElements,
                      std::int32_t polygonClearance, std::int32_t elementClearance) {
    SetFillOptionBit(options, polyfill::kFillOverElements, !aroundElements);
    options.polygonClearance = polygonClearance;
    options.elementClearance = elementClearance;
    FileService().RecordMacroStatementCode(
        kMacroFillSetupOutline, {aroundElements, MacroPoint{polygonClearance, elementClearance}});
}

void FillSetupHatch(POLYGON_FILL_OPTIONS& options, std::int32_t spacing, double angle) {
    options.hatchSpacing = spacing;
    // Only the stored angle is normalized, as in FillSetupGeneral.
    options.crosshatchAngle = polyfill::NormalizeFillAngle(angle);
    FileService().RecordMacroStatementCode(kMacroFillSetupHatch, {spacing, angle});
}

} // namespace kv
