#pragma once

#include "io/placement/placement_xfm.hpp"

#include <cstdint>
#include <string>

namespace kv {

// Bits of a Gerber coordinate format's flags.
inline constexpr std::uint8_t kCoordLeadingZerosOmitted = 0x01; // clear: trailing
inline constexpr std::uint8_t kCoordAbsolute = 0x02;            // clear: incremental
inline constexpr std::uint8_t kCoordMetric = 0x04;              // clear: inch
inline constexpr std::uint8_t kCoordFullCircle = 0x08;          // G75 at the start

// The first three bytes of IMPORT_FORMAT and the reader's current format.
struct COORD_FORMAT {
    std::uint8_t flags = 0;
    std::uint8_t integers = 0;
    std::uint8_t decimals = 0;
};

// "%d.%d, %s zeros suppressed, %s, %s", for messages.
std::string CoordinateFormatText(const COORD_FORMAT& format);

// How the running reader maps file numbers to database units: the file's
// units and number scale, the scale factors, then the placement's mirror,
// rotation and offset. Every conversion rounds half away from zero, once.
struct READER_PLACEMENT : PLACEMENT_XFM {
    // Database units per integer step of the file's numbers.
    double coordinateScale = 1;
    double scaleX = 1;
    double scaleY = 1;
    // scale factor times coordinate scale, kept up to date.
    double factorX = 1;
    double factorY = 1;
    // Database units per inch or millimetre of the file.
    double unitsPerFileUnit = 0;
    bool fileMetric = false;
    bool databaseMetric = false;

    // No mirror or rotation, the origin as offset, scale factors 1 and the
    // units of the format.
    void Reset(const COORD_FORMAT& format, lPOINT origin);
    // Units and number scale of the format in the current database; returns
    // the units per file unit, rounded.
    std::int32_t SetCoordinateFormat(const COORD_FORMAT& format);
    void SetScale(double x, double y);
    // Axis 0 is x, 1 is y.
    void SetAxisScale(int axis, double value);

    // Points in file integer steps: scale, mirror, rotate, offset; the double
    // form leaves the rounding to the caller.
    DPOINT TransformPointD(double x, double y) const;
    lPOINT TransformPoint(lPOINT p) const;
    // The same without the offset.
    lPOINT TransformVector(lPOINT v) const;
    // Lengths in inches or millimetres of the file (aperture dimensions,
    // offsets, steps): scaled to database units, mirrored and rotated.
    lPOINT TransformFileVector(double a, double b) const;

private:
    void UpdateFactors();
};

// The placement of the reader running on this thread; the readers that go
// through the Gerber reader (DPF, comment records) use it too.
READER_PLACEMENT& ImportReaderPlacement();

} // namespace kv
