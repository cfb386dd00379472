#pragma once

#include "camcommon/output_format.hpp"
#include "io/nc/nc_writer.hpp"

#include <string>
#include <vector>

namespace kv {

class Job;
class CAM_SETTINGS;

// Excellon with the tool table and the unit line, an explicit decimal point,
// in the database's own unit with as many decimals as it holds: nothing is
// rounded.
NC_FORMAT DatabaseNCFormat();
// The settings' own NC export block and the rout options and coding beside it.
NC_FORMAT NCFormatOfSettings(const CAM_SETTINGS& settings);
NC_EXPORT_SETTINGS NCExportSettingsOf(const CAM_SETTINGS& settings);

// Each drill or rout layer of the job holding data as its own NC program in
// the folder, through the output protocol, in one warnings scope. The file
// name is the layer name's safe file-name part (the layer number added when
// two layers share one). The paths written are appended in layer order;
// false when a program was not written (its message shown, no partial file
// left, an existing file kept as it was).
bool ExportNCLayers(Job& job, const std::string& folder, NC_FORMAT format,
                    const NC_EXPORT_SETTINGS& settings, std::vector<std::string>& written);

} // namespace kv
