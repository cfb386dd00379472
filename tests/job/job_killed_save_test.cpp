/*
 * Shows that saving a job is all or nothing, by killing a save at successive points and loading
 * what is left under the file's name. The save runs in a forked child whose file writer wraps the
 * real replacement file and counts its steps, raising SIGKILL at the chosen one. The parent keeps
 * its normal writer, so its own saves and loads are not disturbed. Old and new jobs are told apart
 * by comparing whole board dumps.
 */
#include "../board/board_dump.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "geometry/records/poly_builder.hpp"
#include "job/file/job_commands.hpp"
#include "job_tables_fixture.hpp"
#include "platform/system.hpp"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kv {
namespace {

namespace fs = std::filesystem;

// The real replacement, whose process is killed when its step count reaches
// the given one: each write and the commit are a step, and the step after
// the commit comes once the target is replaced.
class KillingReplacement final : public platform::IReplacementFile {
public:
    KillingReplacement(std::unique_ptr<platform::IReplacementFile> real, int killAt)
        : real_(std::move(real)), killAt_(killAt) {}
    bool Write(const void* data, std::size_t size) override {
        // The step comes before the write, so a kill at step n leaves exactly n earlier steps
        // done. With w writes, step w falls just before the commit and w + 1 just after it.
        Step();
        return real_->Write(data, size);
    }
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t size) override {
        Step();
        return real_->WriteAt(offset, data, size);
    }
    bool Commit() override {
        Step();
        const bool committed = real_->Commit();
        Step();
        return committed;
    }

private:
    void Step() {
        // SIGKILL cannot be caught, so no destructor runs and the temporary file stays on disk as
        // after a real crash.
        if (step_++ == killAt_) {
            raise(SIGKILL);
        }
    }
    std::unique_ptr<platform::IReplacementFile> real_;
    int killAt_;
    int step_ = 0;
};

class KillingFileWriter final : public platform::IFileWriter {
public:
    explicit KillingFileWriter(int killAt) : killAt_(killAt) {}
    using IFileWriter::ReplaceFile;
    bool ReplaceFile(const std::string& path, const std::string& bytes,
                     const platform::ReplaceOptions& options) override {
        // Counts no steps: only a replacement begun through BeginReplace can be killed.
        return real_->ReplaceFile(path, bytes, options);
    }
    std::unique_ptr<platform::IReplacementFile>
    BeginReplace(const std::string& path, const platform::ReplaceOptions& options) override {
        std::unique_ptr<platform::IReplacementFile> real = real_->BeginReplace(path, options);
        // A null result means the replacement could not begin and is passed on unwrapped, so the
        // save sees the failure.
        return real == nullptr ? nullptr
                               : std::make_unique<KillingReplacement>(std::move(real), killAt_);
    }

private:
    // Taken from the Posix services rather than the installed ones, which in the child are this
    // very object.
    platform::IFileWriter* real_ = platform::PosixSystem().fileWriter;
    int killAt_;
};

class JobKilledSave : public JobTablesTest {
protected:
    JobKilledSave() { UseCoarseInchJob(); }

    // A comb-shaped region of that many teeth, flashes at its ends: enough
    // bytes that the job takes several buffers of the writer.
    static void BuildJob(std::int32_t teeth, std::int32_t height) {
        const std::uint32_t d10 = DefineJobDCode(10, MakeShape(kShapeRound, 100, 0));
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, d10);
        ASSERT_TRUE(AddFlashElement({0, 0}));
        ASSERT_TRUE(AddFlashElement({teeth * 20, 0}));
        OpenRegion({kUnselectedBank, 1, 1}, kRegionKind, kNoDCode);
        POLY_BUILDER comb(nullptr);
        comb.AddPoint(0, 0);
        comb.AddPoint(teeth * 20, 0);
        // Walks back from right to left, adding four points a tooth, so 60000 teeth make about
        // 240000 vertices.
        for (std::int32_t tooth = teeth; tooth > 0; --tooth) {
            comb.AddPoint(tooth * 20, height);
            comb.AddPoint(tooth * 20 - 10, height);
            comb.AddPoint(tooth * 20 - 10, height / 2);
            comb.AddPoint(tooth * 20 - 20, height / 2);
        }
        comb.AddPoint(0, 0);
        lPOLY outline;
        comb.Finish(outline);
        ASSERT_TRUE(AddRegionElement(new lPOLYGROUP(std::move(outline))));
    }

    static bool Save(Job& job, const std::string& path) {
        return SaveJobFile(job, path, 14, kJobWriteNetIds | kJobKeepStepRepeat,
                           SET_OF_SMALL_INTS([](int) { return true; }, 0), JobSaveMode::kFullJob);
    }

    // The save in a child process killed at the step; false when it ran
    // to its end instead.
    static bool SaveKilledAt(Job& job, const std::string& path, int step) {
        // The child starts with a copy of the parent's memory, including the job to save, and what
        // it changes there never reaches the parent.
        const pid_t child = fork();
        if (child == 0) {
            KillingFileWriter writer(step);
            platform::SystemServices services;
            services.fileWriter = &writer;
            platform::InstallSystem(services);
            Save(job, path);
            // Leaves without running the exit handlers or test teardown inherited from the parent.
            // The result of the save does not matter here, since the parent only asks whether the
            // signal ended the child.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // The dump of the job the path loads; empty when it does not load.
    static std::vector<std::string> Loaded(const std::string& path) {
        // The file is loaded into a job of its own, and the caller's job is current again on
        // return.
        const JobScope fresh;
        if (!LoadJobFile(CurrentJob(), path, false)) {
            return {};
        }
        return DumpBoard();
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root + "/jobs")) {
            names.push_back(entry.path().filename().string());
        }
        // The order of directory entries is unspecified, so they are sorted before being compared.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(JobKilledSave, AKillAtAnyStepLeavesTheOldOrTheNewJobAndTheNextSaveNoTemporary) {
    BuildJob(60000, 1000);
    const std::vector<std::string> oldJob = DumpBoard();
    const std::string path = Write("jobs/board.bin", "");
    ASSERT_TRUE(Save(CurrentJob(), path));
    const JobScope newer;
    BuildJob(80000, 2000);
    const std::vector<std::string> newJob = DumpBoard();

    int killed = 0;
    bool replaced = false;
    // The loop ends with the first step number the save never reaches, so it covers each write and
    // both sides of the commit without knowing how many writes there are.
    for (int step = 0; SaveKilledAt(CurrentJob(), path, step); ++step) {
        SCOPED_TRACE(step);
        ++killed;
        const std::vector<std::string> loaded = Loaded(path);
        replaced = replaced || loaded == newJob;
        EXPECT_TRUE(loaded == oldJob || loaded == newJob);
        // Once the new job has been seen, the old one must not come back at a later step.
        EXPECT_EQ(loaded == newJob, replaced);
        // Each save removes what the one killed before it left.
        EXPECT_LE(Names().size(), 2U);
    }
    // The two steps around the commit account for two kills, so more than four means at least
    // three separate writes were interrupted.
    EXPECT_GT(killed, 4);
    EXPECT_TRUE(replaced);

    // Dying at step 1, after one write, leaves a temporary file beside the job; the complete save
    // that follows has to clear it away.
    ASSERT_TRUE(SaveKilledAt(CurrentJob(), path, 1));
    EXPECT_EQ(Names().size(), 2U);
    ASSERT_TRUE(Save(CurrentJob(), path));
    EXPECT_EQ(Names(), std::vector<std::string>{"board.bin"});
}

TEST_F(JobKilledSave, AJobWithASecondNameIsKeptWholeAndTheSaveSaysWhy) {
    BuildJob(100, 1000);
    const std::string path = Write("jobs/board.bin", "");
    ASSERT_TRUE(Save(CurrentJob(), path));
    const std::vector<std::string> oldJob = Loaded(path);
    fs::create_hard_link(path, root + "/jobs/link.bin");
    const JobScope newer;
    BuildJob(200, 2000);

    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        // The result is ignored, because the save may refuse before it reaches the step. Either
        // way the old job must still load.
        SaveKilledAt(CurrentJob(), path, step);
        EXPECT_EQ(Loaded(path), oldJob);
    }
    SetLastErrorNumber(0);
    EXPECT_FALSE(Save(CurrentJob(), path));
    EXPECT_NE(platform.BoxTexts().back().find("other names"), std::string::npos);
    EXPECT_EQ(Loaded(path), oldJob);
    EXPECT_EQ(Loaded(root + "/jobs/link.bin"), oldJob);
    // Still two names for one file: putting a new file under just one of them would have split the
    // pair.
    EXPECT_EQ(fs::hard_link_count(path), 2U);
    EXPECT_EQ(Names(), (std::vector<std::string>{"board.bin", "link.bin"}));
}

} // namespace
} // namespace kv
