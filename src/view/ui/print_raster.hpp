#pragma once

#include <QSize>
#include <cstdint>
#include <functional>

class QPainter;

namespace kv::view {

class PRINT_CONTEXT;
class VIEW_SURFACE;

// About 64 MiB of colour pixels a band.
inline constexpr std::int64_t kPrintBandBytes = std::int64_t{64} << 20;

// Gives the surface the band's pixels at one pixel a device pixel.
void AllocatePrintBand(VIEW_SURFACE& surface, QSize size);

// How the raster method cuts the page: rows of one band at most (0: about
// kPrintBandBytes), and what gives a band its pixels; a surface left without
// them is a band that cannot be had.
struct RASTER_BANDS {
    std::int32_t rows = 0;
    std::function<void(VIEW_SURFACE&, QSize)> allocate = AllocatePrintBand;
};

// The raster method: the view rendered at the printer's resolution over the
// set-up's box, band after band, each placed with drawImage. Black on white and white on
// black become 1-bit images; screen colours on white print the black
// background as white paper. Mirror X turns every band. A band that cannot
// be had reports error 174 and stops the job (false).
bool DrawRasterPage(QPainter& painter, const PRINT_CONTEXT& context, const RASTER_BANDS& bands);

} // namespace kv::view
