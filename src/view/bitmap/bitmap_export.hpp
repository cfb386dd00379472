#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "raster/raster_buffer.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::view {

// The bits of BMP_EXPORT_OPTIONS::flags.
inline constexpr std::uint8_t kBmpBlackOnWhite = 0x01;
inline constexpr std::uint8_t kBmpMonochrome = 0x02;
inline constexpr std::uint8_t kBmpFrame = 0x04;
inline constexpr std::uint8_t kBmpPerBoardLayer = 0x08;

// The kinds, (per board layer ? 1 : 0) + (frame ? 2 : 0), and the colours, as
// scripts and recorded macros name them.
inline constexpr std::array<std::string_view, 4> kBmpKindKeywords = {"View", "ViewBL", "Frame",
                                                                     "FrameBL"};
inline constexpr std::array<std::string_view, 3> kBmpColourKeywords = {
    "White on Black", "Black on White", "Screen colors"};

// What the next bitmap export makes; kept for the run, not saved.
struct BMP_EXPORT_OPTIONS {
    SET_OF_SMALL_INTS boardLayers;
    // Dots per inch, or per centimetre when unitsMetric is 1 (frame kinds).
    double resolution = 300.0;
    std::uint8_t unitsMetric = 0;
    std::uint8_t flags = 0;
};
BMP_EXPORT_OPTIONS& BmpExportOptions();
// The base path of per-board-layer exports.
std::string& BmpExportBasePath();

// Kinds 0..3 set the frame and per-board-layer bits; others change nothing
// and give false.
bool SetBmpExportKind(BMP_EXPORT_OPTIONS& options, int kind);
int BmpExportKind(const BMP_EXPORT_OPTIONS& options);
// 0 white on black, 1 black on white, 2 screen colours.
int BmpColoursIndex(const BMP_EXPORT_OPTIONS& options);
void SetBmpColoursIndex(BMP_EXPORT_OPTIONS& options, int index);

// The raster context's resolution (a pixel size in units of 10 x F
// database units) of one dot at the dots per inch, in either database.
double RasterResolutionOfDpi(double dotsPerInch);

// The raster as a one-bit bitmap file whose set pixels are white (black with
// invert), rows as wide as the raster's stride; both resolution fields from
// the dots per inch when they are not 0. The raster is cleared afterwards in
// every case. False when nothing was written; an existing file then stays
// as it was.
bool WriteRasterBmp(RASTER_BUFFER& raster, const std::string& path, double dotsPerInch,
                    bool invert);

// One picture into one file; "Bitmap generation failed" and false when the
// frame is not set or degenerate, the render fails or the file cannot be
// written. View kinds in screen colours go through the capture the view's
// window installs (BmpScreenCapture).
bool RenderBitmapFile(const std::string& path, const BMP_EXPORT_OPTIONS& options);

// The export of the options' kind to the path (the base path of
// per-board-layer kinds, whose files are "<path>(L<n>).bmp"); recorded as a
// macro statement. The number of files written.
int ExportBitmaps(const BMP_EXPORT_OPTIONS& options, const std::string& path);

} // namespace kv::view
