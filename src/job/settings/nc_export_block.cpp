/*
 * Moves the NC export settings between the settings image, where they lie in scattered runs, and
 * the contiguous live block ncExport_. One table drives both directions, so a run added there is
 * loaded and saved alike. A load must come before a save, since saving overwrites the image's runs
 * with whatever the block holds.
 */
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <algorithm>

namespace kv {

namespace {

// A run of the NC export block that the image keeps a copy of.
struct NC_EXPORT_COPY {
    std::size_t image;
    std::size_t block;
    std::size_t size;
};

// Block bytes in no row, such as 14, 15 and 26 to 43, are zero after a load and are not saved. The
// row {0x344, kBottomMCode, 4} ties image bytes 0x344 to 0x347 to block bytes 20 to 23.
constexpr NC_EXPORT_COPY kNcExportCopies[] = {
    {settings::kDrillExportFormat.offset, 0, 8},
    {0x1B8, 8, 4},
    {0x467, settings::nc_export::kZeroSet, 1},
    {0x494, settings::nc_export::kModeCodes, 1},
    {0x340, settings::nc_export::kTopMCode, 4},
    {0x344, settings::nc_export::kBottomMCode, 4},
    {0x495, settings::nc_export::kParamFlags, 1},
    {0x501, settings::nc_export::kExcellonFormat1, 1},
    {0x690, settings::nc_export::kOmitDigitPattern, 1},
    {0x691, settings::nc_export::kNegativeRoutTools, 1},
    {0x692, settings::nc_export::kIntegerTableFeed, 1},
    {0x6C1, settings::nc_export::kSiebMeyerG11, 1},
    {0x6C2, settings::nc_export::kExcellonM16, 1},
};

// The block's own initial values, which the image's copies then replace.
constexpr std::uint8_t kInitialModeCodes = 1;
constexpr std::uint8_t kInitialParamFlags = 7;

} // namespace

void CAM_SETTINGS::LoadNcExportFormat() {
    ncExport_.fill(0);
    ncExport_[settings::nc_export::kModeCodes] = kInitialModeCodes;
    ncExport_[settings::nc_export::kParamFlags] = kInitialParamFlags;
    for (const NC_EXPORT_COPY& copy : kNcExportCopies) {
        std::ranges::copy(Block({copy.image, copy.size}), ncExport_.begin() + copy.block);
    }
}

void CAM_SETTINGS::SaveNcExportFormat() {
    for (const NC_EXPORT_COPY& copy : kNcExportCopies) {
        const auto from = NcExportFormat().subspan(copy.block, copy.size);
        std::ranges::copy(from, Block({copy.image, copy.size}).begin());
    }
}

} // namespace kv
