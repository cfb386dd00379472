#pragma once

namespace kv {

class Job;

// Erases every property name and interned text value that neither an element
// of either bank (step-and-repeat contents included), nor the current
// element, nor the current custom property uses; returns how many went. The
// job writer calls it before it writes, "Delete Unused" to report the count.
int RemoveUnusedCustomProperties(Job& job);

} // namespace kv
