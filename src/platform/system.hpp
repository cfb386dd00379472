#pragma once

#include <cstdint>
#include <optional>
#include <string>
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
    // Opens a file or folder with the desktop's default application
    // (xdg-open with the path as its one argument); true when that succeeded.
    virtual bool OpenWithShell(const std::string& path) = 0;
};

// Replaces whole files so that readers see the old or the new contents, never
// a mixture.
class IFileWriter {
public:
    virtual ~IFileWriter() = default;
    // Writes a temporary file beside the target, then renames it over the
    // target; false (target untouched) on any failure.
    virtual bool ReplaceFile(const std::string& path, const std::string& bytes) = 0;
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
