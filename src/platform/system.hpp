#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

class IRegistryStore;

// The process environment and where the running program lies.
class IEnvironment {
public:
    virtual ~IEnvironment() = default;
    virtual std::optional<std::string> Variable(const std::string& name) = 0;
    // Full path of the running executable; empty when it cannot be read.
    virtual std::string ExecutablePath() = 0;
    // The running user's home folder as the account database names it, for
    // when HOME is missing; empty when unknown.
    virtual std::string AccountHomeFolder() = 0;
};

struct FileFacts {
    std::uint32_t owner = 0;
    // Permission bits (07777 of st_mode).
    std::uint32_t mode = 0;
    bool directory = false;
    bool symlink = false;
};

// Ownership and permissions of files, asked without following a final symlink.
class IFileFacts {
public:
    virtual ~IFileFacts() = default;
    virtual std::optional<FileFacts> Facts(const std::string& path) = 0;
    virtual std::uint32_t CurrentUser() = 0;
};

// Starting other programs: always an argument list, never a shell command.
class IProcesses {
public:
    virtual ~IProcesses() = default;
    // Runs the program with the arguments (argv[0] is the program) and waits
    // for it; its exit status, or nothing when it could not be started or did
    // not exit normally.
    virtual std::optional<int> RunAndWait(const std::string& program,
                                          const std::vector<std::string>& arguments) = 0;
    // Starts the program with the arguments (argv[0] is the program) in a
    // session of its own and does not wait; true when it started.
    virtual bool StartDetached(const std::string& program,
                               const std::vector<std::string>& arguments) = 0;
    // Opens a file or folder with the desktop's default application
    // (xdg-open, found by FindOnSearchPath, with the path as its one
    // argument); true when that succeeded.
    virtual bool OpenWithShell(const std::string& path) = 0;
};

// The first folder of PATH that holds the name, joined with it; empty when
// none does. Empty and relative entries are skipped: they stand for the
// current folder, where anyone who can write a job folder could plant a
// program.
std::string FindOnSearchPath(std::string_view name);

struct ReplaceOptions {
    // A file that does not exist yet is created 0600; otherwise with the
    // modes the umask allows. An existing file keeps its own mode.
    bool privateNewFile = true;
    // Replaces a file that is read-only to this user instead of refusing it.
    bool overwriteReadOnly = false;
    // A Commit whose final rename fails keeps the complete temporary file
    // (KeptTemporary names it) instead of removing it.
    bool keepTemporaryOnFailedRename = false;
    // Refuses a file that could only be rewritten in place (errno EMLINK for
    // one with other names, EPERM for one whose owner or group this user
    // cannot give the replacement): a kill during an in-place rewrite would
    // leave it half old, half new.
    bool refuseRewriteInPlace = false;
    // Removes the temporaries of earlier replacements of this target that
    // were killed before their rename, and that no running one still holds.
    bool removeStaleTemporaries = false;
};

// A file written in pieces into a temporary beside its target. Destroyed
// without a successful Commit, it removes the temporary and the target keeps
// its old bytes.
class IReplacementFile {
public:
    virtual ~IReplacementFile() = default;
    // Appends; false (errno telling why) when not all bytes were written.
    virtual bool Write(const void* data, std::size_t size) = 0;
    // Overwrites bytes already written, the file's end staying where it is.
    virtual bool WriteAt(std::uint64_t offset, const void* data, std::size_t size) = 0;
    // Closes the temporary and puts it in the target's place as ReplaceFile
    // does; false (target untouched, temporary removed) on any failure.
    // Nothing may be written afterwards.
    virtual bool Commit() = 0;
    // The temporary kept by a Commit whose rename failed; empty otherwise.
    virtual std::string KeptTemporary() const { return {}; }
};

// Replaces whole files so that readers see the old or the new contents, never
// a mixture.
class IFileWriter {
public:
    virtual ~IFileWriter() = default;
    // Writes a temporary file beside the target, then renames it over the
    // target; false (target untouched, errno telling why) on any failure. A
    // symlink is followed to the file it finally names, which is replaced
    // there; the replacement keeps the old file's mode, owner and group. A
    // file with more than one name, or whose owner or group this user cannot
    // give the replacement, is rewritten in place once the temporary proved
    // the bytes writable. Folders and other non-regular files are refused.
    virtual bool ReplaceFile(const std::string& path, const std::string& bytes,
                             const ReplaceOptions& options) = 0;
    bool ReplaceFile(const std::string& path, const std::string& bytes) {
        return ReplaceFile(path, bytes, ReplaceOptions{});
    }
    // The streaming form of ReplaceFile for a file too large to hold whole:
    // null (errno telling why) when the target is refused or no temporary
    // could be made.
    virtual std::unique_ptr<IReplacementFile> BeginReplace(const std::string& path,
                                                           const ReplaceOptions& options) = 0;
};

// The operating-system services the foundation reaches besides the window
// ones of platform.hpp. Null members of an installed set keep the current one;
// a null registry store means the foundation's default file-backed store.
// The POSIX set (PosixSystem) is in place from the start and is the real one;
// tests install recording ones.
struct SystemServices {
    IEnvironment* environment = nullptr;
    IFileFacts* fileFacts = nullptr;
    IProcesses* processes = nullptr;
    IFileWriter* fileWriter = nullptr;
    IRegistryStore* registry = nullptr;
};

SystemServices PosixSystem();
SystemServices InstallSystem(const SystemServices& services);
// Puts the whole set back, null registry included.
void RestoreSystem(const SystemServices& services);

IEnvironment& Environment();
IFileFacts& FileFactsService();
IProcesses& Processes();
IFileWriter& FileWriter();
// Null until a store is installed.
IRegistryStore* InstalledRegistryStore();

} // namespace kv::platform
