#pragma once

#include <string>

namespace kv {

// "Samples/Sample1Up.bin" beside the executable.
std::string SampleJobPath();
// File ▸ Open Sample Job: "Discard all changes?" when modified, then the sample job
// replaces the job. A missing or broken sample changes nothing.
bool OpenSampleJob();

} // namespace kv
