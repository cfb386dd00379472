#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kv {

class ENV_STREAM;
struct DC_SHAPE;

// The Gerber number format an environment file carries.
struct ENV_GERBER_FORMAT {
    // Bit 0x04: the file's lengths are metric (centimetres), else inches.
    std::uint8_t mode = 0;
    std::uint8_t integers = 2;
    std::uint8_t decimals = 4;
};
inline constexpr std::uint8_t kEnvMetricMode = 0x04;

inline constexpr int kEnvOldestWrittenVersion = 2;
inline constexpr int kEnvLatestVersion = 4;

// How a read applies what it finds.
struct ENV_READ_OPTIONS {
    // Layer records and the trailer (frame, grid, colours).
    bool loadLayers = true;
    // Handed to every D-code definition (the import transcoding).
    bool transcode = false;
    // Messages name the file by it; a name not ending in ".env" makes the
    // file an aperture list, of which only the D-codes are applied.
    std::string displayName;
};

// Loads the custom aperture file of that name into the shape; false once it
// has reported why it could not. The import library installs it.
using CustomShapeLoader =
    std::function<bool(const std::string& name, const std::string& folder, DC_SHAPE& shape)>;
// Returns the loader it replaced.
CustomShapeLoader SetCustomShapeLoader(CustomShapeLoader loader);

// Reads the environment file into the current job ("env" added to a path
// without extension). What was read before an error stays applied; error
// 172 names the fault, or for an aperture list error 122 names the list.
// True when the whole file was read.
bool ReadEnvironmentFile(const std::string& path, const ENV_READ_OPTIONS& options);
// The same over a stream already holding the text; relative names of custom
// aperture files are taken in folder (ReadEnvironmentFile: the file's own).
bool ReadEnvironmentStream(ENV_STREAM& stream, const ENV_READ_OPTIONS& options,
                           const std::string& folder = {});

// The text of the current job's environment in the version (2-4), naming the
// layers of the set; nothing when the user declined (an undefined shape not
// to be left out, or the version question cancelled).
std::optional<std::string> ComposeEnvironmentText(int version, const SET_OF_SMALL_INTS& layers,
                                                  ENV_GERBER_FORMAT format);
// Writes that text beside the target and renames it into place only once it
// is complete, so a declined or failed write leaves an existing file as it was.
bool WriteEnvironmentFile(const std::string& path, int version, const SET_OF_SMALL_INTS& layers,
                          ENV_GERBER_FORMAT format);
// WriteEnvironmentFile of every named layer 1-255, recorded as a statement and
// told in the status bar.
bool SaveEnvironmentFile(const std::string& path, int version, ENV_GERBER_FORMAT format);

// Leading white space removed, every other white-space character made "_",
// trailing "_" removed.
void MakeNameToken(std::string& text);

} // namespace kv
