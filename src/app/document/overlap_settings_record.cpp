/*
 * Packs the trace/pad overlap settings into six adjacent bytes of the settings record and unpacks
 * them, by fixed offsets that both directions share.
 */
#include "app/document/overlap_settings_record.hpp"

#include "job/settings/cam_settings.hpp"

#include <algorithm>

namespace kv {

namespace {

// The margin fills four bytes, 0x0F0 to 0x0F3, so the flags byte follows directly at 0x0F4.
constexpr std::size_t kOverlapMarginOffset = 0x0F0;
constexpr std::size_t kOverlapFlagsOffset = 0x0F4;
constexpr std::size_t kOverlapOperationOffset = 0x0F5;

} // namespace

OVERLAP_SETTINGS OverlapSettingsOf(const CAM_SETTINGS& record) {
    OVERLAP_SETTINGS settings;
    // The record holds raw unsigned bits; the casts here and in the store carry a negative margin
    // through unchanged.
    settings.margin = static_cast<std::int32_t>(record.U32(kOverlapMarginOffset));
    settings.flags = record.U8(kOverlapFlagsOffset);
    // A code beyond the table is the chain replacement, as an unknown choice
    // is.
    settings.operation = static_cast<OverlapOperation>(
        std::min<std::uint8_t>(record.U8(kOverlapOperationOffset),
                               static_cast<std::uint8_t>(OverlapOperation::kReplaceLinearChains)));
    return settings;
}

void StoreOverlapSettings(CAM_SETTINGS& record, const OVERLAP_SETTINGS& settings) {
    record.SetU32(kOverlapMarginOffset, static_cast<std::uint32_t>(settings.margin));
    record.SetU8(kOverlapFlagsOffset, settings.flags);
    record.SetU8(kOverlapOperationOffset, static_cast<std::uint8_t>(settings.operation));
}

} // namespace kv
