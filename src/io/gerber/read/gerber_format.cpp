/*
 * Derives the digit count, padding and scale of coordinates from the file's format, and keeps the
 * reader placement in step with it.
 */
#include "io/gerber/read/gerber_format.hpp"

#include "foundation/numbers/resolution.hpp"

namespace kv {

// With 5 database digits, format 2.3 carries 3 decimals if leading zeros are omitted, else 5, or 4
// in metric; totalDigits is then 5, 7 or 6.
int CoordinateDecimals(const COORD_FORMAT& format) {
    if ((format.flags & kCoordLeadingZerosOmitted) != 0) {
        return format.decimals;
    }
    return DatabaseResolutionDigits() - ((format.flags & kCoordMetric) != 0 ? 1 : 0);
}

void ApplyFormatToState(COORD_READ_STATE& state, const COORD_FORMAT& format) {
    state.totalDigits = format.integers + CoordinateDecimals(format);
    state.padTrailing = (format.flags & kCoordLeadingZerosOmitted) == 0;
    state.absolute = (format.flags & kCoordAbsolute) != 0;
    const int databaseDigits =
        DatabaseResolutionDigits() - ((format.flags & kCoordMetric) != 0 ? 1 : 0);
    state.decimalsExceedDatabase = format.decimals > databaseDigits;
    ImportReaderPlacement().SetCoordinateFormat(format);
}

void SetReaderMetric(COORD_FORMAT& format, bool metric) {
    if (metric) {
        format.flags |= kCoordMetric;
    } else {
        format.flags &= static_cast<std::uint8_t>(~kCoordMetric);
    }
    // Only the placement follows; the digit counts stay as ApplyFormatToState last set them.
    ImportReaderPlacement().SetCoordinateFormat(format);
}

} // namespace kv
