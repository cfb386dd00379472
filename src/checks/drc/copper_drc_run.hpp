#pragma once

#include <string>
#include <string_view>

namespace kv {

class CLOCK_TIMER;
class Job;

// The end of a run for the user: "<name> finished: <elapsed>" or "<name>
// stopped after <elapsed>", a non-empty extra after "\n" with newline, else
// after ".  ".
std::string FormatRunResult(std::string_view name, bool ok, const CLOCK_TIMER& clock,
                            const std::string& extra, bool newline);

// The contour or raster DRC of the job with the saved rules (the raster one
// at the saved raster resolution, which must lie in its range (error 115);
// error 198 in a nanometre database): the
// statement recorded
// and the errors cleared first (error 180 without a layer to check), the
// violations left in the job's list, the browser opened over them. The
// count ("No errors", "N errors", " inside frame" when only the frame's data
// was checked) goes to an information box when there are none or the run
// failed, else to the status bar. False when the run did not happen, failed
// or was cancelled.
bool RunDRC(Job& job, bool raster);

} // namespace kv
