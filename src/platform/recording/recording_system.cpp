#include "platform/recording/recording_system.hpp"

namespace kv::platform {

std::optional<std::string> RecordingEnvironment::Variable(const std::string& name) {
    const auto found = variables.find(name);
    if (found == variables.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<FileFacts> RecordingFileFacts::Facts(const std::string& path) {
    const auto found = overrides.find(path);
    if (found != overrides.end()) {
        return found->second;
    }
    return PosixSystem().fileFacts->Facts(path);
}

std::uint32_t RecordingFileFacts::CurrentUser() {
    return currentUser.value_or(PosixSystem().fileFacts->CurrentUser());
}

std::optional<int> RecordingProcesses::RunAndWait(const std::string& program,
                                                  const std::vector<std::string>& arguments) {
    runs.push_back({program, arguments});
    if (!runForReal) {
        return 0;
    }
    return PosixSystem().processes->RunAndWait(program, arguments);
}

bool RecordingProcesses::OpenWithShell(const std::string& path) {
    shellOpened.push_back(path);
    return shellOpens;
}

bool FailingFileWriter::ReplaceFile(const std::string& path, const std::string& bytes,
                                    const ReplaceOptions& options) {
    ++writes;
    return !failWrites && PosixSystem().fileWriter->ReplaceFile(path, bytes, options);
}

RecordingSystem::RecordingSystem()
    : previous_(InstallSystem({&environment, &fileFacts, &processes, &fileWriter, nullptr})) {}

RecordingSystem::~RecordingSystem() {
    RestoreSystem(previous_);
}

FileRegistryStore& RecordingSystem::UseRegistryIn(const std::string& userFolder,
                                                  const std::string& machineFolder) {
    registry = std::make_unique<FileRegistryStore>(userFolder, machineFolder);
    InstallSystem({nullptr, nullptr, nullptr, nullptr, registry.get()});
    return *registry;
}

} // namespace kv::platform
