#pragma once

#include <string>
#include <string_view>

namespace kv {

class CAM_SETTINGS;

enum class PersistMode : int {
    kSave = 0,
    kLoad = 1,
    kDelete = 2,
};

// The settings file "<program>.cfg" in the configuration folder given on the
// command line, else in the home folder (GetHomeFolder), else in the current
// folder; always a full path.
std::string SettingsFilePath(std::string_view configFolder, std::string_view program);

// Reads a settings file over the record from byte 20 on: true when the file
// was accepted (both magic words, this version, a size word of at least 20).
// At most the stored size, clamped to the record's, is read; a shorter file
// fills what it holds. The record's own header is never overwritten.
bool ReadSettingsFile(const std::string& path, CAM_SETTINGS& record);

// Replaces the file with the whole record; false, file untouched, on failure.
bool WriteSettingsFile(const std::string& path, const CAM_SETTINGS& record);

// kLoad builds and remembers the settings path from the configuration folder
// (empty: none given) and the program name, says in an error box when the
// file cannot be written there, reads the file over the program's record and
// applies it. kSave writes the record with its live values to the remembered
// path (warning 5 when that fails); kDelete removes the file and forgets the
// path. Both do nothing while no path is remembered.
void PersistSettings(PersistMode mode, std::string_view program,
                     std::string_view configFolder = {});

// Empty until a load.
const std::string& SettingsPath();

} // namespace kv
