#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kv {

// Path texts. The separator is '/'; '\' in input is accepted as one too, since
// paths are also read from files made on Windows. There are no drive letters:
// a path is absolute when it starts with a separator. Extensions compare
// without regard to ASCII case, file names with case. A folder text ends in
// '/' (as AddTrailingBackslash leaves it) or is empty.

bool IsPathSeparator(char c);

// The text after the last separator; the whole path when it has none.
std::string_view GetFileNamePart(std::string_view path);
// Position of the last '.' unless a separator follows it; the length otherwise.
std::size_t FindExtensionDot(std::string_view path);
// The text after that dot; empty when there is no extension.
std::string_view FindExtension(std::string_view path);
// The path past a leading folder prefix (compared with case); the whole path
// when the folder is empty or no prefix. An empty folder view means the
// current directory.
std::string_view PathRelativeToFolder(std::string_view path, std::string_view folder);
// Index of the last character of text that is one of set; -1 when none.
int ReverseFindOneOf(std::string_view text, std::string_view set);

// False for a path holding a NUL, whatever follows it.
bool HasExtension(std::string_view path, std::string_view extension);
bool HasAnyExtension(std::string_view path, std::initializer_list<std::string_view> extensions);
bool IsDriExtension(std::string_view path);
bool SameFileName(std::string_view a, std::string_view b);
bool IsDirectory(const std::string& path);
bool PathExists(const std::string& path);

// Every '\' turned into '/'.
std::string ToNativeSeparators(std::string_view path);
std::string GetFolderPart(std::string_view path);
std::string GetFileNameCString(std::string_view path);
std::string GetFileTitlePart(std::string_view path);
// The file name of b in the folder of a, checked as ChildPath does.
std::string CombineFolderAndName(std::string_view a, std::string_view b);
void SplitFolderAndName(std::string_view path, std::string& folder, std::string& name);
std::string GetLastPathComponent(std::string_view path);
// The path cut before its last '.', wherever that dot lies.
std::string StripExtension(std::string_view path);
std::string MakeExtensionText(std::string_view extension);
std::string ChangeFileExtension(std::string_view path, std::string_view extension);
void SetFileExtension(std::string& path, std::string_view extension);
// The parts joined with single '/'s, every '\' made a '/'. For trusted parts
// only: a name from outside (a file, an archive, the user) goes through
// ChildPath.
std::string JoinPath(std::initializer_list<std::string_view> parts);
// An absolute path as it is; a relative one joined to the folder of base, or
// to the current directory when base is empty. Empty when the current
// directory is needed and gone.
std::string BuildPath(std::string_view path, std::string_view base = {});
// The full path of a file name: both separators read, '/' written, a relative
// name taken from the current directory. Empty as BuildPath gives it.
std::string MakeAbsolutePath(std::string_view name);
// folder/name when name is one plain name that stays inside folder; empty
// for an empty folder or name, ".", "..", a name holding '/', '\' or NUL,
// and a name that leads out of the folder through a symlink.
std::string ChildPath(std::string_view folder, std::string_view name);
// The checked child path of name with the extension; empty when refused.
std::string JoinFolderNameExtension(std::string_view folder, std::string_view name,
                                    std::string_view extension);
std::string AddTrailingBackslash(std::string_view path);
std::string RemoveTrailingSlash(std::string_view path);
// The trimmed path shortened to at most maximum characters, keeping the file
// name whole where it fits.
std::string AbbreviatePath(std::string_view path, std::size_t maximum);

// Empty when the current directory cannot be named (it was deleted).
std::string GetCurrentFolder(bool withSeparator);
void SetCurrentFolderFromPath(std::string_view path);
std::string GetExeFolder();
// Beside the executable, else along PATH (kv::platform::FindOnSearchPath);
// empty when found nowhere.
std::string FindProgramFile(std::string_view name);

// Makes the folder of a path current for its lifetime. Callers that can pass
// an explicit base folder to BuildPath should do that instead.
class CCurrentFolderScope {
public:
    explicit CCurrentFolderScope(const char* path);
    ~CCurrentFolderScope();
    CCurrentFolderScope(const CCurrentFolderScope&) = delete;
    CCurrentFolderScope& operator=(const CCurrentFolderScope&) = delete;

private:
    std::string saved_;
};

} // namespace kv
