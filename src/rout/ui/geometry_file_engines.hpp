#pragma once

namespace kv {

// Fills the document's geometry-file hooks that the scripts' Import and
// Export with file type "P", SelectClosestEx and SelectClosestAndInfo call:
// a file read into the current layer, layers written to one file (without a
// file name each named layer to a file of its own in the working folder),
// and the picked element's record line.
void InstallGeometryFileEngines();

} // namespace kv
