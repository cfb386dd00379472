#pragma once

#include <cstdint>

namespace kv {
class CAM_SETTINGS;
}

namespace kv::view {

// What a print holds.
enum PrintContent : std::uint8_t {
    kPrintScreen = 0,
    kPrintEachBoardLayer = 1,
    kPrintCurrentBoardLayer = 2,
    kPrintVisibleLayers = 3,
};

// The colour schemes (option bits 0-1).
enum PrintColours : std::uint8_t {
    kBlackOnWhite = 0,
    kWhiteOnBlack = 1,
    kScreenColoursOnWhite = 2,
    kScreenColoursOnBlack = 3,
};

// The option bits above the colour scheme.
inline constexpr std::uint8_t kPrintColourMask = 0x03;
inline constexpr std::uint8_t kPrintFitToPage = 0x04;
inline constexpr std::uint8_t kPrintFullPath = 0x08;
inline constexpr std::uint8_t kPrintPageHeader = 0x10;
inline constexpr std::uint8_t kPrintLayerInfo = 0x20;
inline constexpr std::uint8_t kPrintFrame = 0x40;
inline constexpr std::uint8_t kPrintRaster = 0x80;

inline constexpr double kMinPrintFactor = 0.0001;
inline constexpr double kMaxPrintFactor = 10000.0;
inline constexpr std::int32_t kMaxPrintTopOffset = 300;

// The print options the settings record keeps.
struct PRINT_OPTIONS {
    std::uint8_t content = kPrintScreen;
    std::uint8_t bits = kPrintFitToPage | kPrintPageHeader;
    double factor = 1.0;
    bool onlyInsideFrame = false;
    bool mirrorX = false;
    // Extra printer pixels above the header.
    std::int32_t topOffset = 0;

    std::uint8_t Colours() const { return bits & kPrintColourMask; }
    bool Has(std::uint8_t bit) const { return (bits & bit) != 0; }
    // Schemes 0 and 2 print on white paper.
    bool WhitePaper() const { return Colours() % 2 == 0; }
    bool Monochrome() const { return Colours() < kScreenColoursOnWhite; }
};

PRINT_OPTIONS ReadPrintOptions(const CAM_SETTINGS& settings);
void WritePrintOptions(CAM_SETTINGS& settings, const PRINT_OPTIONS& options);

bool IsPrintFactorInRange(double factor);
bool IsPrintTopOffsetInRange(std::int32_t offset);

// The vector method draws only on white paper, when the view allows it and
// the raster bit is clear.
bool UsesVectorMethod(const PRINT_OPTIONS& options, bool viewAllowsVector);

} // namespace kv::view
