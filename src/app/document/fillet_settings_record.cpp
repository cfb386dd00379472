/*
 * Copies the filleting settings between their struct and fixed places in the settings record.
 * FilletSettingsOf and StoreFilletSettings must use the same offset and width for a field, or a
 * stored value would come back changed.
 */
#include "app/document/fillet_settings_record.hpp"

#include "job/settings/cam_settings.hpp"

namespace kv {

namespace {

// The fields lie without gaps: four doubles of 8 bytes from 0x0F8, the D-code's 4 bytes at 0x110 +
// 8 = 0x118, then single bytes at 0x11C and 0x11D.
constexpr std::size_t kReductionOffset = 0x0F8;
constexpr std::size_t kToleranceOffset = 0x100;
constexpr std::size_t kCentreFactorOffset = 0x108;
constexpr std::size_t kTeardropFactorOffset = 0x110;
constexpr std::size_t kFirstNewDCodeOffset = 0x118;
constexpr std::size_t kFlagsOffset = 0x11C;
constexpr std::size_t kDecimalsOffset = 0x11D;

} // namespace

FILLET_SETTINGS FilletSettingsOf(const CAM_SETTINGS& record) {
    FILLET_SETTINGS settings;
    settings.flags = record.U8(kFlagsOffset);
    settings.snowmanDecimals = record.U8(kDecimalsOffset);
    settings.reduction = record.F64(kReductionOffset);
    settings.tolerance = record.F64(kToleranceOffset);
    settings.centreFactor = record.F64(kCentreFactorOffset);
    settings.teardropFactor = record.F64(kTeardropFactorOffset);
    // The record keeps the number unsigned; the casts here and in the store keep its bits, so -1
    // travels as 0xFFFFFFFF.
    settings.firstNewDCode = static_cast<std::int32_t>(record.U32(kFirstNewDCodeOffset));
    return settings;
}

void StoreFilletSettings(CAM_SETTINGS& record, const FILLET_SETTINGS& settings) {
    record.SetU8(kFlagsOffset, settings.flags);
    record.SetU8(kDecimalsOffset, settings.snowmanDecimals);
    record.SetF64(kReductionOffset, settings.reduction);
    record.SetF64(kToleranceOffset, settings.tolerance);
    record.SetF64(kCentreFactorOffset, settings.centreFactor);
    record.SetF64(kTeardropFactorOffset, settings.teardropFactor);
    record.SetU32(kFirstNewDCodeOffset, static_cast<std::uint32_t>(settings.firstNewDCode));
}

} // namespace kv
