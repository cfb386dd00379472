#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kv {

class CAM_SETTINGS;

// Bits of IMPORT_FORMAT::flags.
enum ImportFormatFlag : std::uint32_t {
    kImportMacroRotationClockwise = 0x0001,
    kImportIsolatedD01Draws = 0x0002,
    kImportKeepAllFlashes = 0x0004,
    kImportD03Modal = 0x0008,
    kImportD04ToD09Apertures = 0x0010,
    kImportMoveArcCentres = 0x0020,
    kImportFormatFromGuess = 0x0040,
    kImportAutoloadApertures = 0x0080,
    kImportAutotranscode = 0x0100,
    kImportLayerNameFromLN = 0x0200,
    kImportNamesAsTheyStand = 0x0400,
    kImportNamesInRememberedFolder = 0x0800,
    kImportNameByFileOnly = 0x1000,
};

// The bits that LoadImportFormat owns; those above stay as they were.
inline constexpr std::uint32_t kImportFormatTableFlags = 0x1FFF;

// Bits of the main frame's folder option word that reach the flags.
enum ImportFolderOption : std::uint32_t {
    // "Only for names that are not a full path (in layer table)".
    kFolderNamesAsTheyStand = 0x01,
    // "Directories used for import/export are remembered".
    kFolderRemembered = 0x02,
};

// Bytes of IMPORT_FORMAT::ncFormat (NC_NUMBER_FORMAT).
enum NcFormatByte : std::size_t {
    // 0 Excellon, 1 Wessel, 2 Sieb & Meyer.
    kNcLanguage = 0,
    kNcOptions = 1,
    kNcMode = 2,
    kNcIntegers = 3,
    kNcDecimals = 4,
};

// Bits of the NC option byte.
inline constexpr std::uint8_t kNcAllDigitsPresent = 0x04;
inline constexpr std::uint8_t kNcDecimalPoint = 0x08;
inline constexpr std::uint8_t kNcToolsInOtherUnits = 0x80;
// Bits of the NC mode byte.
inline constexpr std::uint8_t kNcLeadingZerosOmitted = 0x01;
inline constexpr std::uint8_t kNcAbsolute = 0x02;
inline constexpr std::uint8_t kNcMetric = 0x04;
inline constexpr std::uint8_t kNcFullArcs = 0x08;

// Initialised for the NC reader, whose fields they are.
struct NC_READER_WORK {
    std::uint16_t word1 = 256;
    std::int32_t word2 = 0;
    std::int32_t word3 = 0;
    std::uint16_t word4 = 7;
    std::int32_t word5 = 0;
    std::uint8_t byte6 = 0;

    friend bool operator==(const NC_READER_WORK&, const NC_READER_WORK&) = default;
};

// How the vector readers interpret the file they read: loaded from the
// settings before an import, partly overwritten from a file-type guess. The
// interpretation fields start at their standard values.
struct IMPORT_FORMAT {
    // Bit 0 leading zeros omitted, 1 absolute, 2 metric, 3 360-degree arcs.
    std::uint8_t gerberFlags = 0;
    std::uint8_t gerberIntegers = 0;
    std::uint8_t gerberDecimals = 0;
    // NC_NUMBER_FORMAT and the three bytes stored after it.
    std::array<std::uint8_t, 5> ncFormat{};
    std::array<std::uint8_t, 3> ncFormatTail{};
    std::int32_t ncFirstDCode = 0;
    NC_READER_WORK ncWork;
    std::uint32_t flags = 0;
    // 0 make a new layer, 1 same layer, 2 discard what follows.
    std::int32_t dataAfterM02 = 0;
    // 1 aperture centre, 0 centre of each primitive.
    std::uint8_t macroRotationCentre = 1;
    // 0 LPD, 1 LPC, 2 automatic.
    std::uint8_t negativeLayerStart = 2;
    // 0 end of program, 1 ignore, 2 increment tool.
    std::uint8_t excellonM00 = 2;
    // 1: Excellon M codes of Format 1 (the setting holds 1 for Format 2).
    std::uint8_t excellonFormat1 = 0;
    // "/" blocks: 0 follow the file's BLKD, 1 read always, 2 delete always.
    std::uint8_t ncBlockDelete = 0;
    // 1: zero set (G92/G93, M49 FA) is ignored.
    std::uint8_t ncIgnoreZeroSet = 0;
    // 0 "*" or "$", 1 CR or LF, 2 automatic.
    std::uint8_t endOfBlock = 0;
    // Set by the Gerber reader for a file with X2 attributes.
    std::uint8_t x2 = 0;
    std::uint8_t correctSelfIntersections = 0;
    std::uint8_t repairMethod = 0;
    // 1 assume D2 after a D-code change without D.
    std::uint8_t missingDAfterDCode = 1;
    std::uint8_t mapCShapesToN = 1;
    // 2 make pads, 1 ask, 0 ignore (the setting counts the other way).
    std::int32_t zeroLengthDraws = 2;
    // 0 ASCII, 1 EBCDIC, 2 EIA RS-244.
    std::uint8_t coding = 0;

    friend bool operator==(const IMPORT_FORMAT&, const IMPORT_FORMAT&) = default;
};

// Standard false: every field from the settings and the folder options (the
// NC reader's fields initialised). Standard true: the standard
// interpretation, the number formats and NC fields unchanged. Both clear the
// format-from-guess and name-by-file flags and keep the bits above them.
void LoadImportFormat(IMPORT_FORMAT& format, bool standard, const CAM_SETTINGS& settings,
                      std::uint32_t folderOptions);

// The NC zero mode of an NC_NUMBER_FORMAT: 0 trailing zeros omitted, 1 leading
// zeros omitted, 2 all digits present, 3 explicit decimal point. Reading, all
// digits present wins over the decimal point; storing mode 3 keeps the
// leading-zeros bit.
using NC_NUMBER_BYTES = std::span<std::uint8_t, 5>;
int GetNCZeroMode(std::span<const std::uint8_t, 5> format);
void SetNCZeroMode(NC_NUMBER_BYTES format, int mode);

} // namespace kv
