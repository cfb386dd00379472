#pragma once

namespace kv {

enum class PathLengthReport {
    // oldLength was 0 or not a number: nothing was shown.
    kNothingMeasured,
    kShown,
    // A longer result was asked about and the user answered No.
    kLongerDeclined,
};

// The result message of the drill and routing-path sorts: how the travel
// changed from oldLength to newLength (database units). A longer result asks
// whether to continue when askOnLonger is set; the answer is the caller's to
// act on.
PathLengthReport ReportPathLengthChange(double oldLength, double newLength, bool askOnLonger);

} // namespace kv
