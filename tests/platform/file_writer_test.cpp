/*
 * Checks the POSIX file writer against real files: which mode, links and contents a replaced file
 * ends up with, and what remains after a failure. Each test works in its own new folder and looks
 * at the disk through calls that do not go through the writer. Listing the folder afterwards is
 * how a forgotten temporary is noticed. Most tests replace a file in one call, and the last one
 * writes a stream that takes effect on commit.
 */
#include "platform/system.hpp"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

namespace fs = std::filesystem;
using kv::platform::ReplaceOptions;

class ReplaceFile : public ::testing::Test {
protected:
    ReplaceFile() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string and not
        // a literal.
        std::string pattern = (fs::temp_directory_path() / "kv-writer-XXXXXX").string();
        root = mkdtemp(pattern.data());
    }
    ~ReplaceFile() override {
        std::error_code ignored;
        // The owner's rights are put back first, since a folder without write permission could not
        // be emptied. Errors are dropped because a destructor must not throw.
        fs::permissions(root, fs::perms::owner_all, ignored);
        fs::remove_all(root, ignored);
    }

    std::string Make(const std::string& name, const std::string& bytes, mode_t mode) const {
        const std::string path = root + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        // Setting the mode after creation makes it exact, whatever the umask is.
        chmod(path.c_str(), mode);
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    static mode_t ModeOf(const std::string& path) {
        struct stat info {};
        // lstat looks at the name itself, so a link is not followed. The mask below drops the file
        // type and keeps the permission bits.
        EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777U;
    }
    // Every name in the folder: a temporary left behind shows up here.
    std::vector<std::string> Names(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory order is unspecified, so the names are sorted before they are compared with a
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }
    static bool Replace(const std::string& path, const std::string& bytes,
                        const ReplaceOptions& options = {}) {
        return kv::platform::PosixSystem().fileWriter->ReplaceFile(path, bytes, options);
    }

    std::string root;
};

TEST_F(ReplaceFile, NewFilesArePrivateUnlessAskedAndOldFilesKeepTheirMode) {
    // With the umask fixed at 022, an ordinary new file gets 0666 less 022, which is 0644. The
    // umask belongs to the whole process and is restored below.
    const mode_t saved = umask(022);
    EXPECT_TRUE(Replace(root + "/settings.reg", "a"));
    EXPECT_EQ(ModeOf(root + "/settings.reg"), 0600U);
    EXPECT_TRUE(Replace(root + "/export.gbr", "b", {.privateNewFile = false}));
    EXPECT_EQ(ModeOf(root + "/export.gbr"), 0644U);
    umask(saved);

    const std::string shared = Make("group.txt", "old", 0664);
    EXPECT_TRUE(Replace(shared, "new"));
    EXPECT_EQ(Read(shared), "new");
    EXPECT_EQ(ModeOf(shared), 0664U);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"export.gbr", "group.txt", "settings.reg"}));
}

TEST_F(ReplaceFile, ASymlinkIsFollowedToTheFileItNames) {
    // Builds a chain of two links: second-link names the link in config, whose relative target
    // counts from config and not from the working directory. Both links must survive and only the
    // file at the end change.
    fs::create_directories(root + "/dotfiles");
    const std::string real = Make("dotfiles/current_user.reg", "old", 0640);
    fs::create_directories(root + "/config");
    fs::create_symlink("../dotfiles/current_user.reg", root + "/config/current_user.reg");
    fs::create_symlink(root + "/config/current_user.reg", root + "/second-link");

    EXPECT_TRUE(Replace(root + "/second-link", "new"));
    EXPECT_TRUE(fs::is_symlink(root + "/config/current_user.reg"));
    EXPECT_TRUE(fs::is_symlink(root + "/second-link"));
    EXPECT_EQ(Read(real), "new");
    EXPECT_EQ(ModeOf(real), 0640U);
    EXPECT_EQ(Names(root + "/dotfiles"), std::vector<std::string>{"current_user.reg"});

    // A dangling link gets its target made, beside it.
    fs::create_symlink("made.reg", root + "/dotfiles/dangling");
    EXPECT_TRUE(Replace(root + "/dotfiles/dangling", "x"));
    EXPECT_EQ(Read(root + "/dotfiles/made.reg"), "x");

    fs::create_symlink("loop-b", root + "/loop-a");
    fs::create_symlink("loop-a", root + "/loop-b");
    EXPECT_FALSE(Replace(root + "/loop-a", "x"));
    // The reason is passed in errno, so no call that might set it may stand between the
    // replacement and this check.
    EXPECT_EQ(errno, ELOOP);
}

TEST_F(ReplaceFile, AReadOnlyFileIsRefusedUnlessOverridden) {
    const std::string locked = Make("locked.txt", "old", 0444);
    EXPECT_FALSE(Replace(locked, "new"));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(Read(locked), "old");
    EXPECT_TRUE(Replace(locked, "new", {.overwriteReadOnly = true}));
    EXPECT_EQ(Read(locked), "new");
    // Overriding allows the write but does not unlock the file: it is still 0444 afterwards.
    EXPECT_EQ(ModeOf(locked), 0444U);
}

TEST_F(ReplaceFile, EveryNameOfAHardLinkedFileSeesTheNewContents) {
    // The new text is shorter than the old, so remains of the old would show if the file were not
    // cut to length. A link count of 2 shows that the name was not moved to a new file.
    const std::string first = Make("first.txt", "a longer old text", 0644);
    fs::create_hard_link(first, root + "/second.txt");
    EXPECT_TRUE(Replace(first, "new"));
    EXPECT_EQ(Read(root + "/second.txt"), "new");
    EXPECT_EQ(fs::hard_link_count(first), 2U);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"first.txt", "second.txt"}));
}

TEST_F(ReplaceFile, ALongestLegalNameIsReplaced) {
    // Only one more character would fit, so a temporary named by adding a longer suffix to this
    // name could not be created.
    const std::string name(NAME_MAX - 1, 'n');
    const std::string path = Make(name, "old", 0644);
    EXPECT_TRUE(Replace(path, "new"));
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(Names(root), std::vector<std::string>{name});
}

TEST_F(ReplaceFile, FailuresLeaveTheOldFileAndNoTemporary) {
    fs::create_directories(root + "/folder");
    EXPECT_FALSE(Replace(root + "/folder", "x"));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(Replace("", "x"));

    // A write that runs out of room: the file-size limit makes write() fail.
    const std::string kept = Make("kept.txt", "old", 0644);
    // By default this signal ends the process. Once it is ignored, write() returns an error
    // instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered, to 16 bytes against the 4096 written, so it can be raised
    // again. It is restored before the checks, whose own output it could otherwise cut off.
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool replaced = Replace(kept, std::string(4096, 'x'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(Read(kept), "old");
    EXPECT_EQ(Names(root), (std::vector<std::string>{"folder", "kept.txt"}));
}

TEST_F(ReplaceFile, AStreamedFileReplacesTheTargetOnlyWhenCommitted) {
    const std::string target = Make("job.bin", "old", 0640);
    {
        // The stream goes out of scope without a commit, which must discard what was written.
        auto file = kv::platform::PosixSystem().fileWriter->BeginReplace(target, {});
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->Write("half", 4));
    }
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Names(root), (std::vector<std::string>{"job.bin"}));

    auto file = kv::platform::PosixSystem().fileWriter->BeginReplace(target, {});
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->Write("len:????;body", 13));
    // The four bytes of len: put the first question mark at offset 4. The text is 13 bytes long,
    // so 0013 fills the gap exactly.
    EXPECT_TRUE(file->WriteAt(4, "0013", 4));
    EXPECT_TRUE(file->Commit());
    EXPECT_FALSE(file->Write("late", 4));
    EXPECT_EQ(Read(target), "len:0013;body");
    EXPECT_EQ(ModeOf(target), 0640U);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"job.bin"}));
}

} // namespace

} // namespace kv
