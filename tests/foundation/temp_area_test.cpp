#include "foundation/files/file_system.hpp"
#include "foundation/files/temp_area.hpp"
#include "scratch_fixture.hpp"

#include <sys/stat.h>

namespace kv {

namespace fs = std::filesystem;

namespace {

class TempArea : public ScratchTest {
protected:
    std::string Root() const { return GetProgramTempRoot(); }
};

TEST_F(TempArea, TheRootIsPerUserAndPrivate) {
    const std::string folder = GetProgramTempFolder();
    EXPECT_EQ(folder, root + "/tmp/Tessaralon-" + std::to_string(geteuid()));
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777U, 0700U);
}

TEST_F(TempArea, AnOpenOrForeignRootIsRefused) {
    GetProgramTempFolder();
    kv::platform::FileFacts open{static_cast<std::uint32_t>(geteuid()), 0777, true, false};
    system.fileFacts.overrides[Root()] = open;
    EXPECT_THROW(GetProgramTempFolder(), fs::filesystem_error);
    EXPECT_THROW(MakeTempFileName(), fs::filesystem_error);

    kv::platform::FileFacts foreign{static_cast<std::uint32_t>(geteuid()) + 1, 0700, true, false};
    system.fileFacts.overrides[Root()] = foreign;
    EXPECT_THROW(GetProgramTempFolder(), fs::filesystem_error);

    system.fileFacts.overrides.clear();
    fs::remove(Root());
    fs::create_directory_symlink(root + "/home", Root());
    EXPECT_THROW(GetProgramTempFolder(), fs::filesystem_error);
}

TEST_F(TempArea, TempFileNamesAreReservedInTurn) {
    const std::string first = MakeTempFileName();
    EXPECT_EQ(first, Root() + "/QXT0.tmp");
    EXPECT_TRUE(fs::exists(first));
    EXPECT_EQ(MakeTempFileName(), Root() + "/QXT1.tmp");
    EXPECT_EQ(CTempFileName("gbr").Name(), Root() + "/QXT0.gbr");
    std::string name = first;
    DeleteFileAndClear(name);
    EXPECT_TRUE(name.empty());
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(MakeTempTextFileName("answer"), Root() + "/answer.txt");
}

TEST_F(TempArea, TempFoldersAreDistinctAndGoWithTheirOwners) {
    std::string a;
    std::string b;
    {
        CTempFolder first("unpack");
        CTempFolder second("unpack");
        a = first.Path();
        b = second.Path();
        EXPECT_NE(a, b);
        EXPECT_TRUE(fs::is_directory(a));
        EXPECT_TRUE(fs::is_directory(b));
        Write(a.substr(root.size() + 1) + "/deep/x.gbr", "x");
    }
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_EQ(MakeGuidText().size(), 36U);
}

TEST_F(TempArea, RemoveDirectoryTreeStaysInsideTheArea) {
    const std::string home = Write("home/keep.txt", "k");
    GetProgramTempFolder();
    const std::string inside = Write(Root().substr(root.size() + 1) + "/x.tmp", "x");
    EXPECT_FALSE(RemoveDirectoryTree(Root()));
    EXPECT_FALSE(RemoveDirectoryTree(root + "/home"));
    EXPECT_FALSE(RemoveDirectoryTree(Root() + "/../../home"));
    EXPECT_TRUE(fs::exists(home));
    EXPECT_TRUE(fs::exists(Root()));
    EXPECT_TRUE(RemoveDirectoryTree(inside));
    EXPECT_FALSE(fs::exists(inside));
}

TEST_F(TempArea, EnsureFolderExists) {
    const std::string file = Write("home/file", "x");
    EXPECT_FALSE(EnsureFolderExists(file));
    EXPECT_TRUE(EnsureFolderExists(root + "/home/a/b"));
    EXPECT_TRUE(fs::is_directory(root + "/home/a/b"));
    EXPECT_TRUE(EnsureFolderExists(root + "/home/a/b"));
}

TEST_F(TempArea, DeleteMatchingFiles) {
    Write("w/a.tmp", "1");
    Write("w/b.BAK", "2");
    Write("w/c.txt", "3");
    Write("w/sub/d.tmp", "4");
    fs::permissions(root + "/w/a.tmp", fs::perms::owner_read);
    EXPECT_EQ(DeleteMatchingFiles(root + "/w", "*.tmp, *.bak", false), 2);
    EXPECT_TRUE(fs::exists(root + "/w/c.txt"));
    EXPECT_TRUE(fs::exists(root + "/w/sub/d.tmp"));
    EXPECT_EQ(DeleteMatchingFiles(root + "/missing", "*", true), 0);
    EXPECT_EQ(DeleteMatchingFiles("", "*", true), -1);
    EXPECT_EQ(DeleteMatchingFiles(root + "/w", "*", true), 2);
    EXPECT_TRUE(fs::is_directory(root + "/w"));
    EXPECT_TRUE(fs::is_empty(root + "/w"));
}

TEST_F(TempArea, ForEachMatchingFileVisitsMatchesOnly) {
    Write("w/a.gbr", "1");
    Write("w/sub/b.gbr", "2");
    Write("w/c.drl", "3");
    std::vector<std::string> seen;
    EXPECT_EQ(ForEachMatchingFile(root + "/w", "*.*", true,
                                  [&](const std::string& path) { seen.push_back(path); }),
              3);
    EXPECT_EQ(seen, (std::vector<std::string>{root + "/w/a.gbr", root + "/w/c.drl",
                                              root + "/w/sub/b.gbr"}));
    EXPECT_EQ(GetFileSizeByName(root + "/w/a.gbr"), 1U);
    EXPECT_EQ(GetFileSizeByName(root + "/w/none"), 0U);
}

TEST_F(TempArea, Copies) {
    Write("src/a.gbr", "a");
    Write("src/sub/b.gbr", "b");
    EXPECT_TRUE(CopyFolderContents(root + "/src", root + "/dst/x", true));
    EXPECT_EQ(Read(root + "/dst/x/sub/b.gbr"), "b");
    Write("dst/y/a.gbr", "old");
    EXPECT_TRUE(CopyFiles(root + "/src/*.gbr", root + "/dst/y/", 2));
    EXPECT_EQ(Read(root + "/dst/y/a.gbr"), "old");
    EXPECT_TRUE(CopyFiles(root + "/src/*.gbr", root + "/dst/y/", 0));
    EXPECT_EQ(Read(root + "/dst/y/a.gbr"), "a");
}

} // namespace

} // namespace kv
