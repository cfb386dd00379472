/*
 * Stands in for the system services in tests, noting calls and replying with preset values or real
 * results. Real work goes to PosixSystem() directly and not through the installed accessors, which
 * would lead back to these same objects. RecordingSystem installs the set when constructed and
 * restores the former one when destroyed.
 */
#include "platform/recording/recording_system.hpp"

#include <cerrno>
#include <utility>

namespace kv::platform {

std::optional<std::string> RecordingEnvironment::Variable(const std::string& name) {
    const auto found = variables.find(name);
    // The real environment is not consulted, so a name the test did not set counts as unset.
    if (found == variables.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<FileFacts> RecordingFileFacts::Facts(const std::string& path) {
    const auto found = overrides.find(path);
    // An override wins over the disk; other paths are looked up for real.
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
    // Without runForReal nothing is started, and the caller sees exit code 0.
    if (!runForReal) {
        return 0;
    }
    return PosixSystem().processes->RunAndWait(program, arguments);
}

bool RecordingProcesses::StartDetached(const std::string& program,
                                       const std::vector<std::string>& arguments) {
    detachedStarts.push_back({program, arguments});
    return startsDetached;
}

bool RecordingProcesses::OpenWithShell(const std::string& path) {
    shellOpened.push_back(path);
    return shellOpens;
}

bool FailingFileWriter::ReplaceFile(const std::string& path, const std::string& bytes,
                                    const ReplaceOptions& options) {
    // Counted before the outcome is known, so refused writes are included.
    ++writes;
    return !failWrites && PosixSystem().fileWriter->ReplaceFile(path, bytes, options);
}

namespace {

class FailingReplacementFile final : public IReplacementFile {
public:
    FailingReplacementFile(std::unique_ptr<IReplacementFile> real, const FailingFileWriter& writer)
        : real_(std::move(real)), writer_(writer) {}

    bool Write(const void* data, std::size_t size) override {
        // The size is added before the test and stays added on failure. With failAfterBytes at 10,
        // a write of 6 passes, a second of 6 makes 12 and fails with nothing passed on, and later
        // writes fail too. A negative limit turns this off.
        written_ += static_cast<std::int64_t>(size);
        if (writer_.failWrites ||
            (writer_.failAfterBytes >= 0 && written_ > writer_.failAfterBytes)) {
            errno = ENOSPC;
            return false;
        }
        return real_->Write(data, size);
    }
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t size) override {
        return !writer_.failWrites && real_->WriteAt(offset, data, size);
    }
    // A refused Commit never reaches the real file, which then discards its temporary when
    // destroyed.
    bool Commit() override { return !writer_.failWrites && real_->Commit(); }
    std::string KeptTemporary() const override { return real_->KeptTemporary(); }

private:
    std::unique_ptr<IReplacementFile> real_;
    // A reference, so a test can switch failWrites on between two calls. The writer must outlive
    // the file.
    const FailingFileWriter& writer_;
    std::int64_t written_ = 0;
};

} // namespace

std::unique_ptr<IReplacementFile> FailingFileWriter::BeginReplace(const std::string& path,
                                                                  const ReplaceOptions& options) {
    ++writes;
    // failWrites is not consulted here; the failure shows at the first Write, WriteAt or Commit.
    std::unique_ptr<IReplacementFile> real = PosixSystem().fileWriter->BeginReplace(path, options);
    if (real == nullptr) {
        return nullptr;
    }
    return std::make_unique<FailingReplacementFile>(std::move(real), *this);
}

RecordingSystem::RecordingSystem()
    : previous_(InstallSystem({&environment, &fileFacts, &processes, &fileWriter, nullptr})) {}

RecordingSystem::~RecordingSystem() {
    // InstallSystem would skip a null registry in the former set and leave this object's store
    // installed; RestoreSystem assigns the nulls as well.
    RestoreSystem(previous_);
}

FileRegistryStore& RecordingSystem::UseRegistryIn(const std::string& userFolder,
                                                  const std::string& machineFolder) {
    registry = std::make_unique<FileRegistryStore>(userFolder, machineFolder);
    // The nulls leave the other four services in place. The store belongs to this object, and a
    // second call destroys the earlier one along with references to it.
    InstallSystem({nullptr, nullptr, nullptr, nullptr, registry.get()});
    return *registry;
}

} // namespace kv::platform
