#pragma once

#include <string>

namespace kv {

// The Gerber number format the environment export writes: the export
// settings' or the import settings', as the settings record chooses.
struct ENV_GERBER_FORMAT;
ENV_GERBER_FORMAT EnvironmentExportFormat();

// The environment file of the named layers in the version, to the path
// relative to the current folder when it lies below it; recorded and told.
bool ExportEnvironmentFile(const std::string& path, int version);

} // namespace kv
