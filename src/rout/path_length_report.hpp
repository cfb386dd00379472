#pragma once

namespace kv {

// The result message of the drill and routing-path sorts: how the travel
// changed from oldLength to newLength (database units). A longer result asks
// whether to continue when askOnLonger is set; the answer is the caller's to
// act on. False when there was nothing to measure (oldLength 0 or NaN).
bool ReportPathLengthChange(double oldLength, double newLength, bool askOnLonger);

} // namespace kv
