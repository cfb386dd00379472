#pragma once

#include "io/import/import_request.hpp"

namespace kv {

// A bitmap file as copper regions on the import layer, centred on the
// request's origin (see bitmap_copper.hpp for which pixels are copper);
// nothing is added when the file is refused, the trace finds nothing to
// add, or the user aborts. False when nothing was imported.
bool ImportBitmap(const ImportRequest& request);

} // namespace kv
