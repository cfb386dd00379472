#pragma once

#include "platform/registry_store.hpp"
#include "platform/system.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv::platform {

// An environment that holds only what the test puts in it.
class RecordingEnvironment final : public IEnvironment {
public:
    std::optional<std::string> Variable(const std::string& name) override;
    std::string ExecutablePath() override { return executablePath; }
    std::string AccountHomeFolder() override { return accountHome; }

    std::map<std::string, std::string> variables;
    std::string executablePath;
    std::string accountHome;
};

// The real file facts, except for the paths a test describes itself.
class RecordingFileFacts final : public IFileFacts {
public:
    std::optional<FileFacts> Facts(const std::string& path) override;
    std::uint32_t CurrentUser() override;

    std::map<std::string, FileFacts> overrides;
    std::optional<std::uint32_t> currentUser;
};

struct ProcessRun {
    std::string program;
    std::vector<std::string> arguments;
};

// Records every start; runs programs for real only when asked to.
class RecordingProcesses final : public IProcesses {
public:
    std::optional<int> RunAndWait(const std::string& program,
                                  const std::vector<std::string>& arguments) override;
    bool StartDetached(const std::string& program,
                       const std::vector<std::string>& arguments) override;
    bool OpenWithShell(const std::string& path) override;

    bool runForReal = false;
    // What StartDetached answers; the program is never started.
    bool startsDetached = true;
    bool shellOpens = true;
    std::vector<ProcessRun> runs;
    std::vector<ProcessRun> detachedStarts;
    std::vector<std::string> shellOpened;
};

// The real writer until a test makes every write fail.
class FailingFileWriter final : public IFileWriter {
public:
    using IFileWriter::ReplaceFile;
    bool ReplaceFile(const std::string& path, const std::string& bytes,
                     const ReplaceOptions& options) override;
    // The real replacement, its writes failing as set below.
    std::unique_ptr<IReplacementFile> BeginReplace(const std::string& path,
                                                   const ReplaceOptions& options) override;

    bool failWrites = false;
    // A streamed write that would take the file past this many bytes fails.
    std::int64_t failAfterBytes = -1;
    int writes = 0;
};

// Installs the recording set (and, once asked, a registry store in a test
// folder) for its lifetime.
class RecordingSystem {
public:
    RecordingSystem();
    ~RecordingSystem();
    RecordingSystem(const RecordingSystem&) = delete;
    RecordingSystem& operator=(const RecordingSystem&) = delete;

    FileRegistryStore& UseRegistryIn(const std::string& userFolder,
                                     const std::string& machineFolder);

    RecordingEnvironment environment;
    RecordingFileFacts fileFacts;
    RecordingProcesses processes;
    FailingFileWriter fileWriter;
    std::unique_ptr<FileRegistryStore> registry;

private:
    SystemServices previous_;
};

} // namespace kv::platform
