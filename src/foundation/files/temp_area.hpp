#pragma once

#include <string>
#include <string_view>

namespace kv {

// The program's private temporary area: "Tessaralon-<uid>" in $TMPDIR (else
// /tmp), mode 0700. A root that is not a directory of this user closed to
// everyone else is not used, since another user could read or swap what the
// program puts there (or block it by making the name first): the area is
// then $XDG_RUNTIME_DIR/Tessaralon or a fresh private folder beside the
// root, and the user is told once. Nothing here raises.

std::string GetProgramTempRoot();
// The root (or the folder used in its place), created when missing and
// checked; no trailing '/'; empty when no private folder could be had.
std::string GetProgramTempFolder();
// "QXT%d.%s" in the temporary folder, counter 0 upward; the name is reserved
// by creating the empty file exclusively, so no two callers get the same one.
// Empty when the name is refused (see ChildPath) or nothing can be created.
std::string MakeTempFileName(const char* extension = nullptr);
// "<name>.txt", else "<name>1.txt" upward, reserved in the same way.
std::string MakeTempTextFileName(std::string_view name);
// Deletes the named file (errors ignored) and empties the text.
void DeleteFileAndClear(std::string& path);
std::string MakeGuidText();
// area/subFolder/<identifier>[n], created 0700; subFolder is one plain name
// (see ChildPath). Empty on failure or a refused name.
std::string MakeUniqueTempFolder(std::string_view subFolder);
// Removes a file or tree only inside the temporary area, never the area.
bool RemoveDirectoryTree(const std::string& path);

class CTempFileName {
public:
    explicit CTempFileName(const char* extension = nullptr) : name_(MakeTempFileName(extension)) {}
    const std::string& Name() const { return name_; }
    std::string& Name() { return name_; }

private:
    std::string name_;
};

// Deletes the temporary file when the scope ends, however it ends.
class TEMPORARY_REMOVAL {
public:
    explicit TEMPORARY_REMOVAL(std::string& path) : path_(path) {}
    TEMPORARY_REMOVAL(const TEMPORARY_REMOVAL&) = delete;
    TEMPORARY_REMOVAL& operator=(const TEMPORARY_REMOVAL&) = delete;
    ~TEMPORARY_REMOVAL() { DeleteFileAndClear(path_); }

private:
    std::string& path_;
};

// Owns a unique temporary folder, removed with everything in it at the end.
class CTempFolder {
public:
    explicit CTempFolder(std::string_view subFolder) : path_(MakeUniqueTempFolder(subFolder)) {}
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace kv
