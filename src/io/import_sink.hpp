#pragma once

#include <string_view>

namespace kv {

// The one way the vector readers put elements into the board database.

// Drops whatever the sink still holds from an earlier read (queues, the open
// contour, the abort flag).
void ResetImportSink();
// Net tag "no net"; under oneShot a net applies to the next element only.
void ResetImportAttributes(bool oneShot);
void ClearImportNet();
void SetImportComponentName(std::string_view name);
void SetImportComponentPin(std::string_view pin);

} // namespace kv
