/*
 * Implements the system services on POSIX and holds the one set that the rest of the program
 * reaches through Environment(), Processes() and the other accessors. The set starts as
 * PosixSystem() on first use; InstallSystem swaps in the non-null entries it is given and returns
 * the former set, which RestoreSystem puts back whole. Programs are started with posix_spawn,
 * either waited for or detached. FindOnSearchPath reads PATH through the installed environment, so
 * replacing that service also changes which programs are found.
 */
#include "platform/posix_file_writer.hpp"
#include "platform/system.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ; // NOLINT(readability-redundant-declaration): POSIX leaves it undeclared

namespace kv::platform {
namespace {

class PosixEnvironment final : public IEnvironment {
public:
    std::optional<std::string> Variable(const std::string& name) override {
        const char* value = std::getenv(name.c_str()); // NOLINT(concurrency-mt-unsafe)
        // An unset variable gives nullopt, one set to nothing gives an empty string.
        if (value == nullptr) {
            return std::nullopt;
        }
        return std::string(value);
    }
    std::string ExecutablePath() override {
        std::string buffer(4096, '\0');
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        // readlink does not report truncation, so a completely filled buffer is treated as a
        // failure.
        if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) {
            return {};
        }
        buffer.resize(static_cast<std::size_t>(n));
        return buffer;
    }
    std::string AccountHomeFolder() override {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        // getpwuid_r returns 0 with found left null when the user has no entry, so both are
        // tested. The folder comes from the account database, not from HOME, and must be absolute.
        if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
            found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
            return {};
        }
        // pw_dir points into the local buffer; the returned string is a copy that outlives it.
        return found->pw_dir;
    }
};

class PosixFileFacts final : public IFileFacts {
public:
    std::optional<FileFacts> Facts(const std::string& path) override {
        struct stat info {};
        // lstat describes a link itself, so a link to a folder is reported as symlink and not as
        // directory.
        if (lstat(path.c_str(), &info) != 0) {
            return std::nullopt;
        }
        FileFacts facts;
        facts.owner = info.st_uid;
        facts.mode = info.st_mode & 07777U;
        facts.directory = S_ISDIR(info.st_mode);
        facts.symlink = S_ISLNK(info.st_mode);
        return facts;
    }
    std::uint32_t CurrentUser() override { return geteuid(); }
};

// The argument copies stay alive for as long as the argv that points at them.
struct SPAWN_ARGV {
    SPAWN_ARGV(const std::string& program, const std::vector<std::string>& arguments)
        : copies(arguments) {
        // The caller's list includes argv[0], as in OpenWithShell. Only an empty list gets the
        // program's path put in that place.
        if (copies.empty()) {
            copies.push_back(program);
        }
        argv.reserve(copies.size() + 1);
        // The pointers lead into copies, which must not change from here on. A copied SPAWN_ARGV
        // would still point at the strings of the first one.
        for (std::string& argument : copies) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
    }
    std::vector<std::string> copies;
    std::vector<char*> argv;
};

bool WaitForChild(pid_t child, int& status) {
    while (waitpid(child, &status, 0) < 0) {
        // A signal handler may interrupt the wait while the child is still running, so EINTR waits
        // again.
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

std::optional<int> SpawnAndWait(const std::string& program,
                                const std::vector<std::string>& arguments) {
    SPAWN_ARGV spawn(program, arguments);
    pid_t child = 0;
    // posix_spawn takes the program as a path and does not search PATH. It returns its error
    // instead of setting errno.
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, spawn.argv.data(), environ) != 0) {
        return std::nullopt;
    }
    int status = 0;
    // A child ended by a signal has no exit code, so it gives nullopt, just as one that never
    // started.
    if (!WaitForChild(child, status) || !WIFEXITED(status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

// The child leads a session of its own, so it outlives this program's
// terminal; a thread of its own reaps it, so it never lingers as a zombie.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& arguments) {
    SPAWN_ARGV spawn(program, arguments);
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        return false;
    }
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    const int failed =
        posix_spawn(&child, program.c_str(), nullptr, &attributes, spawn.argv.data(), environ);
    // Released before the result is looked at, so that both outcomes free it.
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        return false;
    }
    // child is captured by value because this function returns long before the thread ends. The
    // exit status is dropped; true tells only that the child started.
    std::thread([child] {
        int status = 0;
        WaitForChild(child, status);
    }).detach();
    return true;
}

class PosixProcesses final : public IProcesses {
public:
    std::optional<int> RunAndWait(const std::string& program,
                                  const std::vector<std::string>& arguments) override {
        return SpawnAndWait(program, arguments);
    }
    bool StartDetached(const std::string& program,
                       const std::vector<std::string>& arguments) override {
        return SpawnDetached(program, arguments);
    }
    bool OpenWithShell(const std::string& path) override {
        const std::string opener = FindOnSearchPath("xdg-open");
        if (opener.empty() || path.empty()) {
            return false;
        }
        // The opener takes a leading '-' for an option and knows no "--".
        const std::string argument = path.front() == '-' ? "./" + path : path;
        // Waits for the opener itself. A nullopt compares unequal to 0, so a failed start gives
        // false as well.
        return SpawnAndWait(opener, {opener, argument}) == 0;
    }
};

SystemServices& InstalledSystem() {
    // Built on first use, so callers do not depend on the order in which static objects are
    // initialised.
    static SystemServices installed = PosixSystem();
    return installed;
}

} // namespace

std::string FindOnSearchPath(std::string_view name) {
    const std::string searchPath = Environment().Variable("PATH").value_or("");
    std::size_t start = 0;
    while (start < searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string::npos) {
            end = searchPath.size();
        }
        const std::string_view folder(searchPath.data() + start, end - start);
        // Empty and relative entries are skipped, so the result does not depend on the current
        // folder. With "/usr/bin::bin:/opt/" and the name "x", only "/usr/bin/x" and "/opt/x" are
        // tried.
        if (!folder.empty() && folder.front() == '/') {
            std::string candidate(folder);
            if (candidate.back() != '/') {
                candidate += '/';
            }
            candidate += name;
            if (access(candidate.c_str(), F_OK) == 0) {
                return candidate;
            }
        }
        // After the last entry this lands beyond the end of the string, which ends the loop.
        start = end + 1;
    }
    return {};
}

SystemServices PosixSystem() {
    // Static, so the pointers handed out stay valid after the call and each call returns the same
    // objects. The registry slot is null here.
    static PosixEnvironment environment;
    static PosixFileFacts fileFacts;
    static PosixProcesses processes;
    static PosixFileWriter fileWriter;
    return {&environment, &fileFacts, &processes, &fileWriter, nullptr};
}

SystemServices InstallSystem(const SystemServices& services) {
    // previous is a copy taken before the changes, while current refers to the live set.
    SystemServices previous = InstalledSystem();
    SystemServices& current = InstalledSystem();
    auto take = [](auto*& slot, auto* replacement) {
        // Null means leave this slot alone, so this function cannot empty one; RestoreSystem can.
        if (replacement != nullptr) {
            slot = replacement;
        }
    };
    take(current.environment, services.environment);
    take(current.fileFacts, services.fileFacts);
    take(current.processes, services.processes);
    take(current.fileWriter, services.fileWriter);
    take(current.registry, services.registry);
    return previous;
}

void RestoreSystem(const SystemServices& services) {
    // Assigns all the slots, nulls included. The accessors below dereference theirs unchecked, so
    // pass a set that InstallSystem returned.
    InstalledSystem() = services;
}

IEnvironment& Environment() {
    return *InstalledSystem().environment;
}
IFileFacts& FileFactsService() {
    return *InstalledSystem().fileFacts;
}
IProcesses& Processes() {
    return *InstalledSystem().processes;
}
IFileWriter& FileWriter() {
    return *InstalledSystem().fileWriter;
}
IRegistryStore* InstalledRegistryStore() {
    // Handed out as a pointer because this slot may be null.
    return InstalledSystem().registry;
}

} // namespace kv::platform
