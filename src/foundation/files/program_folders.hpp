#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The maker's folder under the per-user and shared data folders.
inline constexpr std::string_view kMakerFolder = "Tessaralon";

// The running program's name, used for its data folders; "Kelvarine" until
// the application sets it.
const std::string& ApplicationName();
void SetApplicationName(std::string name);

// The executable's full path (no module name), or the path of the loaded
// shared object whose file name is the given one; empty when none is loaded.
std::string GetModuleFilePath(std::string_view moduleName = {});
std::string GetExeSiblingPath(std::string_view name);

// TESSARALON_HOME when it names an existing path, else empty.
std::string GetChosenHomeFolder();
// GetChosenHomeFolder when set, else HOME (or, when HOME is missing or
// relative, the account's home folder) when it exists.
std::string GetHomeFolder();
// $XDG_CONFIG_HOME, else ~/.config; empty when neither is known. Never
// relative: the home folder is HOME when absolute, else the account's.
std::string GetConfigFolder();
// $XDG_DATA_HOME, else ~/.local/share, on the same terms; not created.
std::string GetDataHomeFolder();

// The data folders below are created 0700.
// The XDG documents folder, else ~/Documents; not created, no trailing '/'.
std::string GetDocumentsFolderPath();
std::string GetDocumentsFolder();
std::string GetAppDataFolder();
std::string GetDocumentsMakerFolder();
std::string GetCommonAppDataFolder();
// subFolder is one plain name (see ChildPath); empty when refused.
std::string GetLocalAppDataFolder(std::string_view subFolder);
std::string FindInstalledProgram(std::string_view name);

enum FileAccessBits : unsigned { kAccessExists = 0x1, kAccessRead = 0x2, kAccessWrite = 0x4 };
// What this user may do with the file, asked without creating or deleting
// anything; a missing file is kAccessWrite when its folder takes new files,
// a dangling link 0.
unsigned GetFileAccessMode(const std::string& path);

// Version texts of this program come from the build; other files carry none.
std::string GetModuleFileVersion();
std::string GetModuleProductName();
std::string GetFileVersion(const std::string& path);
std::string GetFileVersionString(std::string_view key, const std::string& path);

struct VERSION_NUMBER {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t build = 0;
};

// Major 0 marks a text that is not a version 1-99.0-99.0-99.
VERSION_NUMBER ParseVersionNumber(std::string_view text);
int CompareVersionNumbers(const VERSION_NUMBER& a, const VERSION_NUMBER& b);
bool IsVersionText(std::string_view text);

} // namespace kv
