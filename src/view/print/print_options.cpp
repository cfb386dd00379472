/*
 * Copies the print options between the settings record and a plain struct, and answers whether
 * values are in range and which drawing method applies. The range checks are separate calls:
 * neither reading nor writing makes them.
 */
#include "view/print/print_options.hpp"

#include "job/settings/cam_settings.hpp"

namespace kv::view {

PRINT_OPTIONS ReadPrintOptions(const CAM_SETTINGS& settings) {
    PRINT_OPTIONS options;
    options.content = settings.Get(settings::kPrintContent);
    options.bits = settings.Get(settings::kPrintOptionBits);
    options.factor = settings.Get(settings::kPrintFactor);
    options.onlyInsideFrame = settings.Get(settings::kPrintInsideFrame) != 0;
    options.mirrorX = settings.Get(settings::kPrintMirrorX) != 0;
    options.topOffset = settings.Get(settings::kPrintTopOffset);
    return options;
}

void WritePrintOptions(CAM_SETTINGS& settings, const PRINT_OPTIONS& options) {
    settings.Set(settings::kPrintContent, options.content);
    settings.Set(settings::kPrintOptionBits, options.bits);
    settings.Set(settings::kPrintFactor, options.factor);
    settings.Set(settings::kPrintInsideFrame, static_cast<std::uint8_t>(options.onlyInsideFrame));
    settings.Set(settings::kPrintMirrorX, static_cast<std::uint8_t>(options.mirrorX));
    settings.Set(settings::kPrintTopOffset, options.topOffset);
}

// Both limits are allowed. A NaN factor fails the comparisons and so counts as out of range.
bool IsPrintFactorInRange(double factor) {
    return factor >= kMinPrintFactor && factor <= kMaxPrintFactor;
}

bool IsPrintTopOffsetInRange(std::int32_t offset) {
    return offset >= 0 && offset <= kMaxPrintTopOffset;
}

// Bits 0x14 hold scheme 0, so the view decides; 0x94 adds the raster bit and 0x15 selects scheme
// 1, and both give false.
bool UsesVectorMethod(const PRINT_OPTIONS& options, bool viewAllowsVector) {
    return options.WhitePaper() && viewAllowsVector && !options.Has(kPrintRaster);
}

} // namespace kv::view
