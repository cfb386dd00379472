#include "platform/system.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ; // NOLINT(readability-redundant-declaration): POSIX leaves it undeclared

namespace kv::platform {
namespace {

class PosixEnvironment final : public IEnvironment {
public:
    std::optional<std::string> Variable(const std::string& name) override {
        const char* value = std::getenv(name.c_str()); // NOLINT(concurrency-mt-unsafe)
        if (value == nullptr) {
            return std::nullopt;
        }
        return std::string(value);
    }
    std::string ExecutablePath() override {
        std::string buffer(4096, '\0');
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) {
            return {};
        }
        buffer.resize(static_cast<std::size_t>(n));
        return buffer;
    }
};

class PosixFileFacts final : public IFileFacts {
public:
    std::optional<FileFacts> Facts(const std::string& path) override {
        struct stat info {};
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

std::optional<int> SpawnAndWait(const std::string& program,
                                const std::vector<std::string>& arguments, bool searchPath) {
    std::vector<std::string> copies(arguments);
    if (copies.empty()) {
        copies.push_back(program);
    }
    std::vector<char*> argv;
    argv.reserve(copies.size() + 1);
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int started =
        searchPath ? posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ)
                   : posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (started != 0) {
        return std::nullopt;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
    if (!WIFEXITED(status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

class PosixProcesses final : public IProcesses {
public:
    std::optional<int> RunAndWait(const std::string& program,
                                  const std::vector<std::string>& arguments) override {
        return SpawnAndWait(program, arguments, false);
    }
    bool OpenWithShell(const std::string& path) override {
        return SpawnAndWait("xdg-open", {"xdg-open", path}, true) == 0;
    }
};

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

class PosixFileWriter final : public IFileWriter {
public:
    bool ReplaceFile(const std::string& path, const std::string& bytes) override {
        std::string temporary = path + ".XXXXXX";
        const int fd = mkstemp(temporary.data());
        if (fd < 0) {
            return false;
        }
        const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
        const bool closed = close(fd) == 0;
        if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
            unlink(temporary.c_str());
            return false;
        }
        return true;
    }
};

SystemServices& InstalledSystem() {
    static SystemServices installed = PosixSystem();
    return installed;
}

} // namespace

SystemServices PosixSystem() {
    static PosixEnvironment environment;
    static PosixFileFacts fileFacts;
    static PosixProcesses processes;
    static PosixFileWriter fileWriter;
    return {&environment, &fileFacts, &processes, &fileWriter, nullptr};
}

SystemServices InstallSystem(const SystemServices& services) {
    SystemServices previous = InstalledSystem();
    SystemServices& current = InstalledSystem();
    auto take = [](auto*& slot, auto* replacement) {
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
    return InstalledSystem().registry;
}

} // namespace kv::platform
