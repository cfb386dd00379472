#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace kv {

// Folder and file operations. Failures in the file system other than "not
// found" raise std::filesystem::filesystem_error where stated.

// True for an existing directory; false when a non-directory has the name;
// otherwise creates it with its parents. Raises on file-system failures.
bool EnsureFolderExists(const std::string& path);
// Removes a file or a whole tree; true when something was removed. Raises.
bool RemoveAll(const std::string& path);
// True when path lies strictly inside folder (not the folder itself), both
// resolved as far as they exist, symlinks included.
bool IsPathInsideFolder(const std::string& path, const std::string& folder);
// Like EnsureFolderExists, but every level it creates is 0700 and it never
// raises; false when the path is not a folder afterwards.
bool EnsurePrivateFolderExists(const std::string& path);

// Copies the whole contents of source into target, which is created first.
bool CopyFolderContents(const std::string& source, const std::string& target, bool quiet);
// Copies the files that the pattern (a path whose name may hold '*'
// and '?') matches to "to", creating its folder. Modes 0 and 1 overwrite
// existing files; any other mode leaves them as they are.
bool CopyFiles(const std::string& from, const std::string& to, int mode);

// Pattern lists hold patterns separated by ','; "*.*" matches every name.
// An empty folder is refused (-1): it would stand for the current directory.
int DeleteMatchingFiles(const std::string& folder, std::string_view patterns, bool recurse);
int ForEachMatchingFile(const std::string& folder, std::string_view patterns, bool recurse,
                        const std::function<void(const std::string&)>& callback);
void ForEachMatchingFileFn(const std::string& folder, std::string_view patterns, bool recurse,
                           const std::function<void(const std::string&)>& function);

std::uint64_t GetStreamLength(std::FILE* stream);
// 0 when the file cannot be opened.
std::uint64_t GetFileSizeByName(const std::string& path);

} // namespace kv
