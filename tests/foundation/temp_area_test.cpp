/*
 * Exercises the program's temporary area and the file helpers around it on real folders under a
 * scratch root. The area must be a folder that belongs to the user and is closed to others; if its
 * usual name is taken, a private substitute is chosen and then kept. Temporary names are reserved
 * by creating the file or folder, so the order of calls decides the numbers they get. Environment
 * variables, the user id and the message boxes come from the fixture, which lets tests steer and
 * observe the choice.
 */
#include "foundation/files/file_system.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "scratch_fixture.hpp"

#include <fstream>
#include <sys/stat.h>

namespace kv {

namespace fs = std::filesystem;

namespace {

class TempArea : public ScratchTest {
protected:
    TempArea() { SetMessageLevel(1); }
    // Gives the name of the usual root without creating it, so a test can put something else there
    // before the area is first used.
    std::string Root() const { return GetProgramTempRoot(); }
};

TEST_F(TempArea, TheRootIsPerUserAndPrivate) {
    const std::string folder = GetProgramTempFolder();
    EXPECT_EQ(folder, root + "/tmp/Tessaralon-" + std::to_string(geteuid()));
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777U, 0700U);
}

// Uses lstat, so a symlink to a private folder does not pass as a folder. No permission bit may be
// set for group or others.
bool IsPrivateFolderOfMine(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077U) == 0;
}

// The lambdas capture nothing, as a plain function pointer requires, so both paths arrive as
// parameters.
struct Blocker {
    const char* what;
    void (*make)(const std::string& root, const std::string& home);
};

// Another user (or anyone, for a root that is not private) can take the
// root's name first; the program then works in a private folder of its own.
TEST_F(TempArea, ABlockedRootIsReplacedByAFreshPrivateFolder) {
    const Blocker blockers[] = {
        {"open to all",
         [](const std::string& r, const std::string&) {
             fs::create_directory(r);
             // The mode is set separately because the umask would trim the one given at creation.
             chmod(r.c_str(), 0777);
         }},
        {"a symlink", [](const std::string& r,
                         const std::string& home) { fs::create_directory_symlink(home, r); }},
        {"a plain file", [](const std::string& r, const std::string&) { std::ofstream(r) << "x"; }},
    };
    std::string fallback;
    for (const Blocker& blocker : blockers) {
        fs::remove_all(Root());
        blocker.make(Root(), root + "/home");
        const std::string folder = GetProgramTempFolder();
        EXPECT_NE(folder, Root()) << blocker.what;
        EXPECT_TRUE(IsPrivateFolderOfMine(folder)) << blocker.what;
        // A second call must return the same substitute, or files made earlier would lie outside
        // the current area.
        EXPECT_EQ(GetProgramTempFolder(), folder) << blocker.what;
        const std::string file = MakeTempFileName();
        EXPECT_EQ(GetFolderPart(file), folder + "/") << blocker.what;
        const CTempFolder unpacked("unpack");
        EXPECT_TRUE(unpacked.Path().starts_with(folder + "/unpack/")) << blocker.what;
        // Had the area followed the symlink, its files would have landed in home.
        EXPECT_TRUE(fs::is_empty(root + "/home")) << blocker.what;
        fallback = folder;
    }
    // Told once, however often the area is asked for.
    EXPECT_EQ(platform.BoxTexts(),
              std::vector<std::string>{"The temporary folder \"" + Root() +
                                       "\" is not private to this user; using \"" + fallback +
                                       "\" instead"});

    fs::create_directories(root + "/run");
    chmod((root + "/run").c_str(), 0700);
    system.environment.variables["XDG_RUNTIME_DIR"] = root + "/run";
    // A new TMPDIR changes what Root() returns, and this new root is blocked in turn. A private
    // runtime folder is now available, so the substitute gets a fixed name inside it.
    system.environment.variables["TMPDIR"] = root + "/tmp/other";
    fs::create_directories(Root());
    chmod(Root().c_str(), 0777);
    EXPECT_EQ(GetProgramTempFolder(), root + "/run/Tessaralon");
}

TEST_F(TempArea, WithNoPrivateFolderToBeHadNothingIsThrown) {
    // Pretends to be a different user, so no folder made here can count as the user's own. Each
    // call must then answer with an empty string, and the user is still told.
    system.fileFacts.currentUser = geteuid() + 1;
    EXPECT_EQ(GetProgramTempFolder(), "");
    EXPECT_EQ(MakeTempFileName(), "");
    EXPECT_EQ(MakeUniqueTempFolder("unpack"), "");
    EXPECT_EQ(CTempFolder("unpack").Path(), "");
    EXPECT_FALSE(platform.BoxTexts().empty());
}

TEST_F(TempArea, ARootMadeByAnotherUserIsNotUsed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to make a folder that belongs to another user";
    }
    fs::create_directories(Root());
    // The mode is already right, which leaves the owner as the reason to refuse the folder.
    chmod(Root().c_str(), 0700);
    ASSERT_EQ(chown(Root().c_str(), 65534, 65534), 0);
    const std::string folder = GetProgramTempFolder();
    EXPECT_NE(folder, Root());
    EXPECT_TRUE(IsPrivateFolderOfMine(folder));
}

TEST_F(TempArea, OutsideNamesStayInsideTheAreaAndAreReserved) {
    ASSERT_EQ(GetProgramTempFolder(), Root());
    // Names with either kind of slash are refused outright, not trimmed into something usable. The
    // same holds for ".." and the empty name below.
    for (const char* name : {"../../escape", "a/b", "a\\b"}) {
        EXPECT_EQ(MakeUniqueTempFolder(name), "") << name;
        EXPECT_EQ(MakeTempTextFileName(name), "") << name;
    }
    EXPECT_EQ(MakeUniqueTempFolder(".."), "");
    EXPECT_EQ(MakeUniqueTempFolder(""), "");
    EXPECT_EQ(MakeTempFileName("/../../x"), "");
    // Two levels above Root() is the scratch root, where "../../escape" would have ended up; one
    // level above is tmp.
    EXPECT_FALSE(fs::exists(root + "/escape"));
    EXPECT_FALSE(fs::exists(root + "/tmp/escape"));
    // A refused name must leave nothing behind in the area.
    EXPECT_TRUE(fs::is_empty(Root()));

    const std::string first = MakeTempTextFileName("answer");
    EXPECT_EQ(first, Root() + "/answer.txt");
    EXPECT_TRUE(fs::exists(first));
    // The first call created answer.txt, so the name is taken and a number is added.
    EXPECT_EQ(MakeTempTextFileName("answer"), Root() + "/answer1.txt");
}

TEST_F(TempArea, TempFileNamesAreReservedInTurn) {
    const std::string first = MakeTempFileName();
    EXPECT_EQ(first, Root() + "/QXT0.tmp");
    EXPECT_TRUE(fs::exists(first));
    EXPECT_EQ(MakeTempFileName(), Root() + "/QXT1.tmp");
    // Numbers are tried per extension: QXT0.gbr is free although QXT0.tmp exists.
    EXPECT_EQ(CTempFileName("gbr").Name(), Root() + "/QXT0.gbr");
    std::string name = first;
    DeleteFileAndClear(name);
    EXPECT_TRUE(name.empty());
    EXPECT_FALSE(fs::exists(first));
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
        // Puts a file two levels down, so the owner has to remove a whole tree. The scratch root
        // is cut off because Write takes a path relative to it.
        Write(a.substr(root.size() + 1) + "/deep/x.gbr", "x");
    }
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    // 32 hex digits and 4 hyphens.
    EXPECT_EQ(MakeGuidText().size(), 36U);
}

TEST_F(TempArea, RemoveDirectoryTreeStaysInsideTheArea) {
    const std::string home = Write("home/keep.txt", "k");
    GetProgramTempFolder();
    const std::string inside = Write(Root().substr(root.size() + 1) + "/x.tmp", "x");
    // The area's root is refused too; only what lies below it may be removed. The third path
    // starts with the root but resolves to home, so comparing prefixes would not be enough.
    EXPECT_FALSE(RemoveDirectoryTree(Root()));
    EXPECT_FALSE(RemoveDirectoryTree(root + "/home"));
    EXPECT_FALSE(RemoveDirectoryTree(Root() + "/../../home"));
    EXPECT_TRUE(fs::exists(home));
    EXPECT_TRUE(fs::exists(Root()));
    // A plain file is accepted as well as a folder.
    EXPECT_TRUE(RemoveDirectoryTree(inside));
    EXPECT_FALSE(fs::exists(inside));
}

TEST_F(TempArea, EnsureFolderExists) {
    const std::string file = Write("home/file", "x");
    // A file of that name is a failure, while a folder that already exists counts as success.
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
    // A read-only file must be deleted like the others.
    fs::permissions(root + "/w/a.tmp", fs::perms::owner_read);
    // Patterns ignore case, so "*.bak" takes b.BAK. With false the subfolder is left alone and the
    // count is 2.
    EXPECT_EQ(DeleteMatchingFiles(root + "/w", "*.tmp, *.bak", false), 2);
    EXPECT_TRUE(fs::exists(root + "/w/c.txt"));
    EXPECT_TRUE(fs::exists(root + "/w/sub/d.tmp"));
    // A missing folder simply has nothing to delete, but an empty folder name is an error and
    // gives -1.
    EXPECT_EQ(DeleteMatchingFiles(root + "/missing", "*", true), 0);
    EXPECT_EQ(DeleteMatchingFiles("", "*", true), -1);
    // Counts the files c.txt and sub/d.tmp. The emptied subfolder goes too without being counted,
    // and the starting folder stays.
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
    // A folder's own files come first, in name order, and its subfolders after them.
    EXPECT_EQ(seen, (std::vector<std::string>{root + "/w/a.gbr", root + "/w/c.drl",
                                              root + "/w/sub/b.gbr"}));
    EXPECT_EQ(GetFileSizeByName(root + "/w/a.gbr"), 1U);
    // A missing file gives 0, the same as an empty one, so the size alone cannot tell them apart.
    EXPECT_EQ(GetFileSizeByName(root + "/w/none"), 0U);
}

TEST_F(TempArea, Copies) {
    Write("src/a.gbr", "a");
    Write("src/sub/b.gbr", "b");
    // The target folders do not exist yet and are made on the way.
    EXPECT_TRUE(CopyFolderContents(root + "/src", root + "/dst/x", true));
    EXPECT_EQ(Read(root + "/dst/x/sub/b.gbr"), "b");
    Write("dst/y/a.gbr", "old");
    // Mode 2 keeps a file that is already there and still reports success; mode 0 overwrites it.
    EXPECT_TRUE(CopyFiles(root + "/src/*.gbr", root + "/dst/y/", 2));
    EXPECT_EQ(Read(root + "/dst/y/a.gbr"), "old");
    EXPECT_TRUE(CopyFiles(root + "/src/*.gbr", root + "/dst/y/", 0));
    EXPECT_EQ(Read(root + "/dst/y/a.gbr"), "a");
}

} // namespace

} // namespace kv
