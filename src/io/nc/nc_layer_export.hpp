#pragma once

#include "camcommon/output_format.hpp"
#include "io/nc/nc_writer.hpp"

#include <string>

namespace kv {

class CAM_SETTINGS;
class EXPORT_RUN;
struct SET_OF_SMALL_INTS;

// Excellon with the tool table and the unit line, an explicit decimal point,
// in the database's own unit with as many decimals as it holds: nothing is
// rounded.
NC_FORMAT DatabaseNCFormat();
// The settings' live NC export block, and the rout options, sagitta and coding
// in the record.
NC_FORMAT NCFormatOfSettings(const CAM_SETTINGS& settings);
NC_EXPORT_SETTINGS NCExportSettingsOf(const CAM_SETTINGS& settings);
// Puts what the writer changed in the format it was given back into the live
// block: the inch Sieb & Meyer left digits and the format number of the last
// header. The rest of the block is the user's and stays.
void StoreNCWriterChanges(const NC_FORMAT& written, CAM_SETTINGS& settings);

// One NC program of the layers of the current job into path, through the
// output protocol, its coordinates measured from the origin; false, leaving
// no partial file and an existing file as it was, when it was not written
// (its message shown).
bool WriteNCProgramFile(NC_FORMAT& format, const NC_EXPORT_SETTINGS& settings, EXPORT_RUN& run,
                        const std::string& path, const SET_OF_SMALL_INTS& layers, lPOINT origin);

} // namespace kv
