#pragma once

namespace kv {

class Job;

// Selects, alone, the components of the package on shown layers and brings
// them into view; their number.
int SelectComponentsOfPackage(Job& job, int packageIndex);

} // namespace kv
