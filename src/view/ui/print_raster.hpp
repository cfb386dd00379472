#pragma once

#include <cstdint>

class QPainter;

namespace kv::view {

class PRINT_CONTEXT;

// About 64 MiB of colour pixels a band.
inline constexpr std::int64_t kPrintBandBytes = std::int64_t{64} << 20;

// The raster method: the view rendered at the printer's resolution over the
// set-up's box, band after band of at most bandRows rows (0: about
// kPrintBandBytes), each placed with drawImage. Black on white and white on
// black become 1-bit images; screen colours on white print the black
// background as white paper. Mirror X turns every band. A band that cannot
// be had reports error 174 and stops the job (false).
bool DrawRasterPage(QPainter& painter, const PRINT_CONTEXT& context, std::int32_t bandRows);

} // namespace kv::view
