/*
 * Holds the factors from a file's numbers to database units and applies them ahead of the
 * inherited mirror, rotation and offset. SetCoordinateFormat derives them from the format and the
 * database's units, and the setters finish in UpdateFactors so that the products used per point
 * stay current. The format has to be set before points are transformed, and again if the
 * database's units change.
 */
#include "io/placement/reader_placement.hpp"

#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/text/format.hpp"
#include "geometry/primitives/segment_helpers.hpp"

#include <cmath>

namespace kv {

namespace {

constexpr double kInchPerMillimetre = 0.39370078740157477;
constexpr double kMillimetrePerInch = 2.54;

} // namespace

std::string CoordinateFormatText(const COORD_FORMAT& format) {
    return FormatString("%d.%d, %s zeros suppressed, %s, %s", int{format.integers},
                        int{format.decimals},
                        (format.flags & kCoordLeadingZerosOmitted) != 0 ? "Leading" : "Trailing",
                        (format.flags & kCoordAbsolute) != 0 ? "Absolute" : "Incremental",
                        (format.flags & kCoordMetric) != 0 ? "Metric" : "English");
}

void READER_PLACEMENT::Reset(const COORD_FORMAT& format, lPOINT origin) {
    mirror = 0;
    SetRotation(0);
    dx = origin.x;
    dy = origin.y;
    // Set directly, because the format call below recomputes the factors from them.
    scaleX = 1;
    scaleY = 1;
    SetCoordinateFormat(format);
}

std::int32_t READER_PLACEMENT::SetCoordinateFormat(const COORD_FORMAT& format) {
    fileMetric = (format.flags & kCoordMetric) != 0;
    databaseMetric = MetricDatabase();
    double ratio = 1.0;
    if (fileMetric != databaseMetric) {
        ratio = fileMetric ? kInchPerMillimetre : kMillimetrePerInch;
    }
    if ((format.flags & kCoordLeadingZerosOmitted) != 0) {
        // If the resolution has 6 digits, a step of an inch file with 4 decimals is 10^2 = 100
        // units, and of a metric file 10^1 = 10, before the ratio.
        const int digits = DatabaseResolutionDigits() - (fileMetric ? 1 : 0);
        coordinateScale = ratio * std::pow(10.0, digits - format.decimals);
    } else {
        coordinateScale = ratio;
    }
    // With a resolution factor of 1, an inch is 10000 units in an inch database and 25400 in a
    // metric one; a millimetre is 393.7 or 1000.
    unitsPerFileUnit = ResolutionFactor() * (fileMetric ? 1000.0 : 10000.0) * ratio;
    UpdateFactors();
    return RoundToInt(unitsPerFileUnit);
}

void READER_PLACEMENT::SetScale(double x, double y) {
    scaleX = x;
    scaleY = y;
    UpdateFactors();
}

void READER_PLACEMENT::SetAxisScale(int axis, double value) {
    (axis == 0 ? scaleX : scaleY) = value;
    UpdateFactors();
}

void READER_PLACEMENT::UpdateFactors() {
    factorX = scaleX * coordinateScale;
    factorY = scaleY * coordinateScale;
}

DPOINT READER_PLACEMENT::TransformPointD(double x, double y) const {
    const DPOINT turned = RotatePointD(MirrorPointD({x * factorX, y * factorY}));
    return {turned.x + dx, turned.y + dy};
}

lPOINT READER_PLACEMENT::TransformPoint(lPOINT p) const {
    return Apply(ScalePoint(p, {factorX, factorY}));
}

lPOINT READER_PLACEMENT::TransformVector(lPOINT v) const {
    return RotatePoint(MirrorPoint(ScalePoint(v, {factorX, factorY})));
}

lPOINT READER_PLACEMENT::TransformFileVector(double a, double b) const {
    // These are lengths in whole file units, not integer steps, so unitsPerFileUnit replaces the
    // coordinate scale in the product.
    const lPOINT v{RoundToInt(a * scaleX * unitsPerFileUnit),
                   RoundToInt(b * scaleY * unitsPerFileUnit)};
    return RotatePoint(MirrorPoint(v));
}

READER_PLACEMENT& ImportReaderPlacement() {
    // Made on a thread's first call and kept until the thread ends, so a new run sees the previous
    // state until it calls Reset.
    thread_local READER_PLACEMENT placement;
    return placement;
}

} // namespace kv
