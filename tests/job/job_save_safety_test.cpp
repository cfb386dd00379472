/*
 * Checks that a job save replaces the existing file whole or leaves it untouched. Each test starts
 * with an old file at the target path and writes a new one over it in two halves, so a save can be
 * broken off between them. The tests then look at the target's bytes, its inode and the folder's
 * file count.
 */
#include "job/file/job_file.hpp"
#include "job_test_support.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kv {
namespace {

// An existing job that a save must replace whole or leave alone.
class JobSaveSafety : public JobFileTest {
protected:
    JobSaveSafety() { target = Write("board.bin", "the previous job"); }

    // Writes a header and more than one buffer of payload.
    bool Save(const std::function<void()>& midway = {}) {
        JOB_FILE out;
        if (!OpenJobFileForWriting(out, target, {.version = 14, .fullJob = false})) {
            return false;
        }
        const std::string payload(JOB_STREAM::kBufferSize, 'p');
        out.stream.Put(payload.data(), payload.size());
        if (midway) {
            midway();
        }
        // Not reached when midway throws, and neither is CloseJobFile; cleanup then falls to the
        // unwinding of out.
        out.stream.Put(payload.data(), payload.size());
        return CloseJobFile(out);
    }

    std::size_t FilesInFolder() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(root),
                                                      std::filesystem::directory_iterator()));
    }

    static ino_t Inode(const std::string& path) {
        struct stat facts {};
        stat(path.c_str(), &facts);
        return facts.st_ino;
    }

    std::string target;
};

TEST_F(JobSaveSafety, AFailedOrAbortedSaveLeavesTheOldFileAndNoTemporary) {
    // Counted after the constructor wrote the target, so a temporary left in root would raise the
    // number.
    const std::size_t files = FilesInFolder();
    system.fileWriter.failAfterBytes = 1000;
    EXPECT_FALSE(Save());
    EXPECT_EQ(LastErrorNumber(), 25);
    EXPECT_NE(LastErrorText().find("board.bin"), std::string::npos);
    EXPECT_NE(LastErrorText().find("No space left on device"), std::string::npos);
    EXPECT_EQ(Read(target), "the previous job");
    EXPECT_EQ(FilesInFolder(), files);

    system.fileWriter.failAfterBytes = -1;
    EXPECT_EQ(AbortCode([this] { Save([] { throw ErrorGuardAbort{-1}; }); }), LastErrorNumber());
    EXPECT_EQ(Read(target), "the previous job");
    EXPECT_EQ(FilesInFolder(), files);
}

TEST_F(JobSaveSafety, ASuccessfulSaveReplacesTheFileByRename) {
    const ino_t old = Inode(target);
    ASSERT_TRUE(Save());
    const std::string bytes = Read(target);
    // Two payload buffers follow a 35-byte header, so a lost or repeated buffer changes the size.
    EXPECT_EQ(bytes.size(), 35 + 2 * JOB_STREAM::kBufferSize);
    EXPECT_EQ(bytes.substr(0, 7), "Brisvel");
    // Overwriting in place would keep the old inode.
    EXPECT_NE(Inode(target), old);
}

} // namespace
} // namespace kv
