#pragma once

#include <string>

namespace kv {

// The import and export folders the program remembers while app flags bit 0
// ("Directories used for import/export are remembered") is set. Kept for the
// whole process; the registry keeps them between runs.
std::string& RememberedImportFolder();
std::string& RememberedExportFolder();

// The remembered import folder when bit 0 is set, else the current folder.
std::string GetImportFolder();
// The remembered folder a file dialog writes back into; null when bit 0 is
// clear.
std::string* GetImportFolderRef();
// Always records the folder of the path.
void SetImportFolder(const std::string& path);

// Null when bit 0 is clear.
const char* GetExportFolderText();
std::string* GetExportFolderRef();
// Records the folder of the path only when bit 0 is set.
void SetExportFolder(const std::string& path);

// How the program chooses its folder at start-up (commands 33211..33213).
enum StartupDirectoryMode : int {
    kStartupBySystem = 0,
    kStartupLastUsed = 1,
    kStartupChosen = 2,
};

} // namespace kv
