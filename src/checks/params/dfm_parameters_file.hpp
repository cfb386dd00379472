#pragma once

#include "checks/params/dfm_parameters.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kv {

class CAM_SETTINGS;

// The custom DFM parameters file: a signature line with the version, then one
// value a line. Lengths held in database units are written in the display
// units; lengths held with their own unit keep it.
inline constexpr int kDFMParametersFileVersion = 3;

// The whole file, lines ended by "\n".
std::string FormatDFMParametersFile(const DFM_PARAMETERS& parameters);

// What a read gives: the parameters, or the reason the file was refused.
struct DFM_PARAMETERS_READ {
    std::optional<DFM_PARAMETERS> parameters;
    std::string error;
};

// The file read over base: fields the file's version does not hold keep
// base's values. Every value is range-checked, so a refused file leaves
// nothing half applied.
DFM_PARAMETERS_READ ParseDFMParametersFile(std::string_view text, const DFM_PARAMETERS& base);

// Write or read the settings' DFM fields, telling the user the outcome; a
// restore changes the settings only when the whole file was good.
bool SaveDFMParameters(const std::string& path, const CAM_SETTINGS& settings);
bool RestoreDFMParameters(const std::string& path, CAM_SETTINGS& settings);

} // namespace kv
