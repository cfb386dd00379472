#pragma once

namespace kv {

// Trim Traces (33625, its dialog) and Break Intersecting Traces (33798)
// while a selection shows; Select ▸ By Test's Intersecting Traces (33677)
// and Traces With Uncovered Ends (33803) while a layer holds elements: into
// the main frame's commands.
void InstallTraceCommands();

} // namespace kv
