#pragma once

namespace kv {

// The error and warning numbers the NC reader reports.
enum NcErrorCode : int {
    // "Coordinate exceeds largest allowed value", with the file and format.
    kNcErrCoordinateRange = 4,
    // "Line %d: %.40s" and a reason.
    kNcErrBlock = 37,
    kNcErrBlockTooLong = 91,
    kNcErrUnsupported = 168,
    kNcErrPatterns = 169,
    kNcErrDigitExpected = 170,
    kNcErrToolNumber = 171,
    kNcErrDField = 177,
    kNcErrHeaderCoordinates = 196,
};

enum NcWarningCode : int {
    kNcWarnUnknownToolField = 71,
};

} // namespace kv
