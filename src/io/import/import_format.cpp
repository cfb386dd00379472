/*
 * Fills an import format from the settings or with standard values, and converts between the NC
 * option bits and a single zero mode. Both loaders assign field by field into an existing record
 * instead of replacing it, which is how flags above the table range, and the number formats in the
 * standard case, survive. A new field therefore has to be considered in both loaders.
 */
#include "io/import/import_format.hpp"

#include "job/settings/cam_settings.hpp"

#include <algorithm>
#include <array>
#include <span>

namespace kv {

namespace {

std::uint32_t FlagIf(bool on, std::uint32_t flag) {
    return on ? flag : 0U;
}

std::uint32_t FlagsFromSettings(const CAM_SETTINGS& settings, std::uint32_t folderOptions) {
    const unsigned gerber = settings.Get(settings::kGerberInterpretation);
    const unsigned macro = settings.Get(settings::kGerberMacroOptions);
    // The settings use other bit positions than the format, so bits are translated one at a time.
    // A Gerber interpretation of 0x05, for example, yields kImportIsolatedD01Draws and
    // kImportD03Modal, together 0x000A.
    return FlagIf((macro & 0x01) != 0, kImportMacroRotationClockwise) |
           FlagIf((gerber & 0x04) != 0, kImportIsolatedD01Draws) |
           FlagIf((gerber & 0x20) != 0, kImportKeepAllFlashes) |
           FlagIf((gerber & 0x01) != 0, kImportD03Modal) |
           FlagIf((gerber & 0x02) != 0, kImportD04ToD09Apertures) |
           FlagIf((gerber & 0x40) != 0, kImportMoveArcCentres) |
           FlagIf((settings.Get(settings::kGerberAutoloadApertures) & 0x01) != 0,
                  kImportAutoloadApertures) |
           FlagIf((settings.Get(settings::kGerberAutoFeatures) & 0x08) != 0, kImportAutotranscode) |
           FlagIf((macro & 0x02) != 0, kImportLayerNameFromLN) |
           FlagIf((folderOptions & kFolderNamesAsTheyStand) != 0, kImportNamesAsTheyStand) |
           FlagIf((folderOptions & kFolderRemembered) != 0, kImportNamesInRememberedFolder);
}

// The setting counts 0 make pads, 1 ask, 2 ignore; the readers the other way.
std::int32_t ZeroLengthDrawMode(std::uint8_t setting) {
    // Settings 0, 1 and 2 become 2, 1 and 0; a value above 2 falls back to making pads.
    return setting <= 2 ? 2 - setting : 2;
}

// No more than the field holds, whatever the block's size says.
template <std::size_t N>
void CopyBlock(std::span<const std::uint8_t> block, std::array<std::uint8_t, N>& field) {
    // A block shorter than the field leaves the remaining bytes as they were.
    std::copy_n(block.begin(), std::min(block.size(), N), field.begin());
}

void LoadFromSettings(IMPORT_FORMAT& format, const CAM_SETTINGS& settings,
                      std::uint32_t folderOptions) {
    format.gerberFlags = settings.Get(settings::kGerberImportMode);
    format.gerberIntegers = settings.Get(settings::kGerberImportIntegers);
    format.gerberDecimals = settings.Get(settings::kGerberImportDecimals);
    CopyBlock(settings.Block(settings::kDrillImportFormat), format.ncFormat);
    CopyBlock(settings.Block(settings::kDrillImportFormatTail), format.ncFormatTail);
    format.ncFirstDCode = settings.Get(settings::kDrillImportFirstDCode);
    format.ncWork = NC_READER_WORK{};
    // The owned bits are cleared first; otherwise an option since switched off would survive from
    // the previous load.
    format.flags =
        (format.flags & ~kImportFormatTableFlags) | FlagsFromSettings(settings, folderOptions);
    format.dataAfterM02 = settings.Get(settings::kDataAfterM02);
    format.macroRotationCentre = settings.Get(settings::kMacroRotationCentre);
    format.negativeLayerStart = settings.Get(settings::kNegativeLayerStart);
    format.excellonM00 = settings.Get(settings::kExcellonM00);
    format.excellonFormat1 = settings.Get(settings::kExcellonFormat2) == 0 ? 1 : 0;
    format.ncBlockDelete = settings.Get(settings::kNcBlockDelete);
    format.ncIgnoreZeroSet = settings.Get(settings::kNcIgnoreZeroSet);
    format.endOfBlock = settings.Get(settings::kEndOfBlock);
    // This describes a particular file, not a setting, so the mark left by an earlier file is
    // removed.
    format.x2 = 0;
    format.correctSelfIntersections =
        (settings.Get(settings::kGerberApertureUnits) & 0x08) != 0 ? 1 : 0;
    format.repairMethod = settings.Get(settings::kWellFormedMethod) == 1 ? 1 : 0;
    format.missingDAfterDCode = settings.Get(settings::kMissingDAfterDCode);
    format.mapCShapesToN = settings.Get(settings::kMapCShapesToN);
    format.zeroLengthDraws = ZeroLengthDrawMode(settings.Get(settings::kZeroLengthDraws));
    format.coding = settings.Get(settings::kImportCoding);
}

void LoadStandard(IMPORT_FORMAT& format) {
    // A default-constructed record supplies the values, so the standard is defined in one place,
    // by the member initialisers.
    const IMPORT_FORMAT standard;
    // Flags are the exception: their initialiser is 0, so the standard options are named here.
    format.flags = (format.flags & ~kImportFormatTableFlags) | kImportKeepAllFlashes |
                   kImportMoveArcCentres | kImportAutotranscode | kImportNamesAsTheyStand;
    format.dataAfterM02 = standard.dataAfterM02;
    format.macroRotationCentre = standard.macroRotationCentre;
    format.negativeLayerStart = standard.negativeLayerStart;
    format.excellonM00 = standard.excellonM00;
    format.excellonFormat1 = standard.excellonFormat1;
    format.ncBlockDelete = standard.ncBlockDelete;
    format.ncIgnoreZeroSet = standard.ncIgnoreZeroSet;
    format.endOfBlock = standard.endOfBlock;
    format.x2 = standard.x2;
    format.correctSelfIntersections = standard.correctSelfIntersections;
    format.repairMethod = standard.repairMethod;
    format.missingDAfterDCode = standard.missingDAfterDCode;
    format.mapCShapesToN = standard.mapCShapesToN;
    format.zeroLengthDraws = standard.zeroLengthDraws;
    format.coding = standard.coding;
}

} // namespace

void LoadImportFormat(IMPORT_FORMAT& format, bool standard, const CAM_SETTINGS& settings,
                      std::uint32_t folderOptions) {
    if (standard) {
        LoadStandard(format);
    } else {
        LoadFromSettings(format, settings, folderOptions);
    }
}

int GetNCZeroMode(std::span<const std::uint8_t, 5> format) {
    // The order of the tests sets the precedence: option bits 0x0C hold both marks and give 2. The
    // mode byte counts only when neither is set.
    if ((format[kNcOptions] & kNcAllDigitsPresent) != 0) {
        return 2;
    }
    if ((format[kNcOptions] & kNcDecimalPoint) != 0) {
        return 3;
    }
    return (format[kNcMode] & kNcLeadingZerosOmitted) != 0 ? 1 : 0;
}

void SetNCZeroMode(NC_NUMBER_BYTES format, int mode) {
    std::uint8_t& options = format[kNcOptions];
    std::uint8_t& modeBits = format[kNcMode];
    // Both marks go first. Without this, changing from mode 2 to mode 3 would leave the all-digits
    // bit set and the format would still read as 2. Other option bits stay: 0x84 with mode 3
    // becomes 0x88.
    options &= static_cast<std::uint8_t>(~(kNcAllDigitsPresent | kNcDecimalPoint));
    switch (mode) {
    case 0:
        modeBits &= static_cast<std::uint8_t>(~kNcLeadingZerosOmitted);
        break;
    case 1:
        modeBits |= kNcLeadingZerosOmitted;
        break;
    case 2:
        modeBits |= kNcLeadingZerosOmitted;
        options |= kNcAllDigitsPresent;
        break;
    case 3:
        options |= kNcDecimalPoint;
        break;
    // An unknown mode has still lost its option marks above, so the format then reads as 0 or 1,
    // depending on the leading-zeros bit.
    default:
        break;
    }
}

} // namespace kv
