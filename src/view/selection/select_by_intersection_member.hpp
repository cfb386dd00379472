#pragma once

namespace kv {
class DispatchTable;
class Job;
} // namespace kv

namespace kv::view {

// The SelectByIntersection method: -1 without running when a layer is
// outside 1..255 or the margin (display units) is no length of 0 up to the
// coordinate limit; else the run's count (or -1).
int AutomationSelectByIntersection(Job& job, int r, int d, int flags, double margin);
void BindSelectByIntersectionMember(DispatchTable& table);

} // namespace kv::view
