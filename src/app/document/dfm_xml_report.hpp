#pragma once

#include <string>

namespace kv {

// A DFM result is present and its writer installed.
bool CanSaveDfmXmlReport();
// Writes the DFM result to the path and says where in an information box,
// or that it cannot write there.
bool SaveDfmXmlReport(const std::string& path);

} // namespace kv
