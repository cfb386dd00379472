#pragma once

#include <istream>
#include <string>

namespace kv {

class CAM_SETTINGS;
class DCODE_TABLE;
struct REMEMBERED_OPTIONS;

// The CAM-parameters file carries the option sets of eleven commands (snap to
// padmaster, DFM, the draw-to-flash variants, silkscreen clipping, swell,
// contour netlist, pocket routing, stencil, text) as one JSON object, between
// installations or jobs.

// The whole object: every set with every member, members in byte order of
// their names, 4 blanks per level, LF line ends.
std::string CamParametersText(const CAM_SETTINGS& settings, const REMEMBERED_OPTIONS& remembered);
// The text with CR LF line ends, through a temporary renamed over the target;
// shows "Parameters saved to %s", or the write error and false.
bool WriteCamParametersFile(const std::string& path, const CAM_SETTINGS& settings,
                            const REMEMBERED_OPTIONS& remembered);

// Reads one JSON value (text after it is ignored) and checks all of it before
// anything is assigned, so that options change all together or not at all.
// Throws the JSON library's parse and type errors, or an error naming a
// missing required member or a number outside its field's range. A set that
// is absent, null or empty is left as it is. "transcodeTo" takes "All" from
// the D-code table; an invalid D-code number there reports error 18 and keeps
// the stored range.
void ReadCamParameters(std::istream& in, const DCODE_TABLE& dcodes, CAM_SETTINGS& settings,
                       REMEMBERED_OPTIONS& remembered);
// Records the statement RestoreParametersFromFile, reads the file as above and
// shows "Parameters restored from %s". Throws as ReadCamParameters.
void ReadCamParametersJson(const std::string& path, const DCODE_TABLE& dcodes,
                           CAM_SETTINGS& settings, REMEMBERED_OPTIONS& remembered);
// ReadCamParametersJson with any error shown; false after one.
bool RestoreParametersFromFile(const std::string& path, const DCODE_TABLE& dcodes,
                               CAM_SETTINGS& settings, REMEMBERED_OPTIONS& remembered);

} // namespace kv
